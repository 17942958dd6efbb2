# KELMORA_SANITIZE: "address" builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# "thread" with ThreadSanitizer. Every finding ends the program: a test that trips one fails.
# The options the runtimes read at start are part of each test's CTest environment (see
# kelmora_add_test), so `ctest -L <module>` in a sanitizer build behaves as the CI run does.
set(KELMORA_SANITIZE "" CACHE STRING "Sanitizers to build with: address (with undefined) or thread")
set_property(CACHE KELMORA_SANITIZE PROPERTY STRINGS "" address thread)

set(KELMORA_SANITIZER_ENV "")
if(KELMORA_SANITIZE STREQUAL "")
    return()
endif()
if(WIN32)
    message(FATAL_ERROR "KELMORA_SANITIZE is for the native build only")
endif()

set(suppressions ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
if(KELMORA_SANITIZE STREQUAL "address")
    set(flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    set(KELMORA_SANITIZER_ENV
        "ASAN_OPTIONS=set:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
        "LSAN_OPTIONS=set:suppressions=${suppressions}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1")
elseif(KELMORA_SANITIZE STREQUAL "thread")
    set(flags -fsanitize=thread)
    set(KELMORA_SANITIZER_ENV
        "TSAN_OPTIONS=set:suppressions=${suppressions}/tsan.supp:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0")
else()
    message(FATAL_ERROR "KELMORA_SANITIZE must be empty, address or thread, not '${KELMORA_SANITIZE}'")
endif()

# Frame pointers keep the reports' stacks whole; -O1 keeps the instrumented tests quick.
add_compile_options(${flags} -fno-omit-frame-pointer -O1)
add_link_options(${flags})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow-sensitive warnings change with the optimisation level and the instrumentation:
    # at -O1 they flag std::regex's std::function members and deliberate, bounded snprintf cuts.
    # The default build keeps both warnings as errors.
    add_compile_options(-Wno-maybe-uninitialized -Wno-format-truncation)
endif()
