# Base forms and the report print form: target ctb_forms.
add_library(ctb_forms STATIC
    ${CMAKE_CURRENT_LIST_DIR}/formutil.h ${CMAKE_CURRENT_LIST_DIR}/formutil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/globalform.h ${CMAKE_CURRENT_LIST_DIR}/globalform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleform.h ${CMAKE_CURRENT_LIST_DIR}/singleform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consultform.h ${CMAKE_CURRENT_LIST_DIR}/consultform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/printform.h ${CMAKE_CURRENT_LIST_DIR}/printform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paramcontrols.h ${CMAKE_CURRENT_LIST_DIR}/paramcontrols.cpp)
target_link_libraries(ctb_forms PUBLIC ctb_preview ctb_report ctb_db)
# The exports: workbooks (libxlsxwriter), opening them, the export destination dialog.
target_sources(ctb_forms PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/printform_export.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workbook.h ${CMAKE_CURRENT_LIST_DIR}/workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spreadsheetlauncher.h ${CMAKE_CURRENT_LIST_DIR}/spreadsheetlauncher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/relatorioexportar.h ${CMAKE_CURRENT_LIST_DIR}/relatorioexportar.cpp)
target_link_libraries(ctb_forms PRIVATE PkgConfig::XLSXWRITER)
# Toolbar pictures (resource object linked into whatever links ctb_forms).
qt_add_resources(ctb_forms forms_icons
    PREFIX /forms
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES ${CMAKE_CURRENT_LIST_DIR}/icons/forms_sair.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_imprime.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_visualiza.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_localiza.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_detalhe.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_grafico.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_exportar.png
          ${CMAKE_CURRENT_LIST_DIR}/icons/forms_envia.png)
ctb_warnings(ctb_forms)
