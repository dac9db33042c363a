# Writes the schema text into a C++ source as a raw string literal.
file(READ ${IN} VORTA_SCHEMA_TEXT)
file(WRITE ${OUT}.tmp
    "// Generated from server/schema/sqlite.sql; do not edit.\n"
    "namespace vorta::server {\n"
    "extern const char* const kSchemaSql;\n"
    "const char* const kSchemaSql = R\"vortaschema(${VORTA_SCHEMA_TEXT})vortaschema\";\n"
    "}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
