# TF_Erro and TF_ProcessarContabilizacaoInconsistencia: target ctb_errorforms.
add_library(ctb_errorforms STATIC
    ${CMAKE_CURRENT_LIST_DIR}/erro.h ${CMAKE_CURRENT_LIST_DIR}/erro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inconsistencia.h ${CMAKE_CURRENT_LIST_DIR}/inconsistencia.cpp)
# ctb_format is defined with the lifecycle targets; it depends on ctb_base only.
target_link_libraries(ctb_errorforms PUBLIC ctb_forms ctb_format ctb_db ctb_report)
# The error dialog's pictures and the listing's report layout.
qt_add_resources(ctb_errorforms errorforms_resources
    PREFIX /host
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES ${CMAKE_CURRENT_LIST_DIR}/erro_fundo.png
          ${CMAKE_CURRENT_LIST_DIR}/erro_icone.png
          ${CMAKE_CURRENT_LIST_DIR}/inconsistencia.json)
ctb_warnings(ctb_errorforms)
