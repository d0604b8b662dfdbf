# The one list of sanitizer flags, for every instrumented build: the main
# project with QUILLANE_SANITIZE=ON (test.sh's second build) and the fuzz
# targets (fuzz/). AddressSanitizer, leaks included, and
# UndefinedBehaviorSanitizer, which stops at its first report so that the run
# that makes it fails.
set(QUILLANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
