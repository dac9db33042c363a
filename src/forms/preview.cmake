# TNumEdit and TF_Preview: target ctb_preview.
