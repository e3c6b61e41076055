# Runs python_consumer.py over the Python package installed in `python_dir`
# with Debian's python3, whatever python3 comes first on PATH, and without
# VETRASC_LIBRARY: the package goes where Debian's Python looks, and finds the
# library, which must be `library_dir`/libvetrasc.so.1, without help. Needs
# run_command.cmake, SOURCE_DIR and VERSION.
function(expect_python_consumer python_dir library_dir)
  set(cut "cut: code size 8, but 7 bytes follow at offset 29")
  expect_output("${CMAKE_COMMAND};-E;env;--unset=VETRASC_LIBRARY;PYTHONPATH=${python_dir};\
/usr/bin/python3;${SOURCE_DIR}/tests/package/python_consumer.py"
    "good: True, 41 bytes, 1 statement\nbad: Line 1: Invalid input type\nverified True, ${cut}\n\
  line 1      Mat30 = Time * Speed;\nversion ${VERSION}, ${library_dir}/libvetrasc.so.1\n")
endfunction()
