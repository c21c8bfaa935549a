# Writes OUTPUT, a C++ source holding every numbered migration in SQL_DIR ("NNN_name.sql") as a raw
# string, so the binary carries its schema and needs no files beside it.
file(GLOB sql_files "${SQL_DIR}/[0-9][0-9][0-9]_*.sql")
list(SORT sql_files)
set(body "")
foreach(path IN LISTS sql_files)
  get_filename_component(name "${path}" NAME_WE)
  string(SUBSTRING "${name}" 0 3 number)
  math(EXPR version "${number}")
  string(SUBSTRING "${name}" 4 -1 title)
  file(READ "${path}" text)
  string(FIND "${text}" ")tessam_sql\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} contains the raw string delimiter")
  endif()
  string(APPEND body "        {${version}, \"${title}\", R\"tessam_sql(${text})tessam_sql\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from gateway/sql by cmake/embed_sql.cmake; edit the .sql files instead.
#include \"store/migrations.hpp\"

namespace tessam::store {

const std::vector<SqlMigration>& embeddedSqlMigrations() {
    static const std::vector<SqlMigration> list = {
${body}    };
    return list;
}

} // namespace tessam::store
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
