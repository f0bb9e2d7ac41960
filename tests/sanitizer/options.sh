# Sourced by tools/run-tests and fuzz/run-target with root set to the project
# root: the sanitizer options of the sanitizer test run and the fuzz targets.
# Full unwinding: leak stacks then reach through libraries built without frame
# pointers, so suppressions match by function.
sanitizer_asan_options="detect_leaks=1:strict_string_checks=1:fast_unwind_on_malloc=0:suppressions=$root/tests/sanitizer/asan.supp"
sanitizer_lsan_options="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
sanitizer_ubsan_options="print_stacktrace=1:halt_on_error=1"
