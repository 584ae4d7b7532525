# Translation tables are compiled into the program under ":/i18n/<file name>". Every library that
# brings tables registers itself, so the completeness check links all of them without being told.
function(tamo_add_translation_tables target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(name "${file}" NAME)
        # The installed program keeps the tables as files too, for the translation editor hook.
        get_filename_component(path "${file}" ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY TAMO_TRANSLATION_FILES "${path}")
        set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
    endforeach()
    qt_add_resources(${target} "${target}_translations" PREFIX "/i18n" FILES ${ARG_FILES})
    set_property(GLOBAL APPEND PROPERTY TAMO_TRANSLATED_TARGETS ${target})
endfunction()
