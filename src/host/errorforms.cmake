# TF_Erro and TF_ProcessarContabilizacaoInconsistencia: target ctb_errorforms.
