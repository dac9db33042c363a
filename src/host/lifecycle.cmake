# The module's default format settings (dates <-> text): target ctb_format, for every subsystem.
add_library(ctb_format STATIC
    ${CMAKE_CURRENT_LIST_DIR}/formatsettings.h ${CMAKE_CURRENT_LIST_DIR}/formatsettings.cpp)
target_link_libraries(ctb_format PUBLIC ctb_base Qt6::Core)
ctb_warnings(ctb_format)

# Entry points and lifecycle: the module's application object, the report form registry, the shared
# show step of the report exports and the C boundary.
add_library(ctb_host STATIC
    ${CMAKE_CURRENT_LIST_DIR}/boundary.h ${CMAKE_CURRENT_LIST_DIR}/boundary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/entrypoints.h ${CMAKE_CURRENT_LIST_DIR}/entrypoints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exiberelatorio.h ${CMAKE_CURRENT_LIST_DIR}/exiberelatorio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/moduleapp.h ${CMAKE_CURRENT_LIST_DIR}/moduleapp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportforms.h ${CMAKE_CURRENT_LIST_DIR}/reportforms.cpp)
target_link_libraries(ctb_host PUBLIC ctb_base ctb_format ctb_db ctb_errorforms Qt6::Widgets Qt6::Sql)
# The statement forms the module offers.
target_link_libraries(ctb_host PUBLIC ctb_statement_income ctb_statement_balance)
# The search dialogs of the load sequence.
target_link_libraries(ctb_host PUBLIC ctb_search)
ctb_warnings(ctb_host)

# The module library: exactly the C entry points of include/ctbreports.h are exported.
add_library(ctbreports SHARED ${CMAKE_CURRENT_LIST_DIR}/module.cpp ${PROJECT_SOURCE_DIR}/include/ctbreports.h)
target_link_libraries(ctbreports PRIVATE ctb_host)
target_link_options(ctbreports PRIVATE
    -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/ctbreports.map
    -Wl,--exclude-libs,ALL)
if(NOT CTB_SANITIZE) # a sanitized library takes the sanitizer runtime from the program that loads it
    target_link_options(ctbreports PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(ctbreports PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ctbreports.map)
ctb_warnings(ctbreports)
