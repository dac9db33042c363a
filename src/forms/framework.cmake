# Base forms and the report print form: target ctb_forms.
