# The fuzzing harnesses and the libraries each one needs; read by the
# fuzzing build (fuzz/CMakeLists.txt) and by the replay tests
# (tests/fuzz/CMakeLists.txt). Seed corpora: tests/data/fuzz/<harness>/corpus;
# inputs that once made a harness fail: tests/data/fuzz/<harness>/crashes.
set(TARVEX_FUZZ_HARNESSES project_reader numeric_field command_session cpt_import mcp_framing)
set(TARVEX_FUZZ_LIBS_project_reader tarvex_model)
set(TARVEX_FUZZ_LIBS_numeric_field tarvex_model)
set(TARVEX_FUZZ_LIBS_command_session tarvex_script)
set(TARVEX_FUZZ_LIBS_cpt_import tarvex_cpt)
set(TARVEX_FUZZ_LIBS_mcp_framing tarvex_mcp)
