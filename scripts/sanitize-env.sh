# Sourced by the scripts that run sanitized programs (the sanitized test suite, the fuzzers and
# their campaigns): stop at the first fault with a stack, find leaks, and leave out the leaks of
# the system's libraries that tests/sanitize/lsan.supp names. The suppressions' path is quoted,
# so that a checkout in a folder whose name has a space still finds them.
sanitize_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions='$sanitize_root/tests/sanitize/lsan.supp':print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset sanitize_root
