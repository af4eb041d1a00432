# The console's settings file: its text applied line by line, whatever it holds. Only with
# the console, whose library holds the settings.
if(TARVEL_CONSOLE)
  tarvel_add_fuzzer(fuzz_settings_file ${CMAKE_CURRENT_LIST_DIR}/console_settings_file.cpp
    tarvel_console)
endif()
