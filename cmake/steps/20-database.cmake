# Builds the shipped game database "KelvarinDB2.db" at the top of the resource root from the readable SQL in
# content/sql (applied in file-name order). The file is rebuilt whenever an SQL file changes, into a temporary
# file that replaces the old one only when every statement succeeded.
#
# Included by the top CMakeLists.txt it adds the build rule; run with -P it does the building.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB _sql_files "${SQL_DIR}/*.sql")
  list(SORT _sql_files)
  set(_temporary "${OUTPUT}.tmp")
  file(REMOVE "${_temporary}")
  set(_script "")
  foreach(_sql IN LISTS _sql_files)
    file(READ "${_sql}" _text)
    string(APPEND _script "${_text}\n")
  endforeach()
  file(WRITE "${_temporary}.sql" "${_script}")
  execute_process(COMMAND "${SQLITE3}" -bail "${_temporary}" ".read '${_temporary}.sql'"
                  RESULT_VARIABLE _result ERROR_VARIABLE _error)
  file(REMOVE "${_temporary}.sql")
  if(NOT _result EQUAL 0)
    file(REMOVE "${_temporary}")
    message(FATAL_ERROR "Building ${OUTPUT} from ${SQL_DIR} failed: ${_error}")
  endif()
  file(RENAME "${_temporary}" "${OUTPUT}")
  return()
endif()

find_program(OSTROVEL_SQLITE3 sqlite3 REQUIRED)
file(GLOB _ostrovel_sql_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/sql/*.sql")
set(OSTROVEL_SHIPPED_DATABASE "${OSTROVEL_RESOURCES_DIR}/KelvarinDB2.db")
add_custom_command(
  OUTPUT "${OSTROVEL_SHIPPED_DATABASE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${OSTROVEL_RESOURCES_DIR}"
  COMMAND ${CMAKE_COMMAND} -DSQL_DIR=${CMAKE_SOURCE_DIR}/content/sql -DOUTPUT=${OSTROVEL_SHIPPED_DATABASE}
          -DSQLITE3=${OSTROVEL_SQLITE3} -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS ${_ostrovel_sql_sources} "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Building the shipped game database KelvarinDB2.db"
  VERBATIM)
add_custom_target(ostrovel_database DEPENDS "${OSTROVEL_SHIPPED_DATABASE}")
# The resource copy must not run over the database while it is built (and runs first).
add_dependencies(ostrovel_database ostrovel_resources_copy)
add_dependencies(ostrovel_resources ostrovel_database)
