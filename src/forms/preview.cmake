# TNumEdit, the report viewer and the preview window: target ctb_preview.
add_library(ctb_preview STATIC
    ${CMAKE_CURRENT_LIST_DIR}/numedit.h ${CMAKE_CURRENT_LIST_DIR}/numedit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/viewer.h ${CMAKE_CURRENT_LIST_DIR}/viewer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview.h ${CMAKE_CURRENT_LIST_DIR}/preview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/previewpanels.h ${CMAKE_CURRENT_LIST_DIR}/previewpanels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_icons.qrc)
target_link_libraries(ctb_preview PUBLIC ctb_base ctb_report)
ctb_warnings(ctb_preview)
