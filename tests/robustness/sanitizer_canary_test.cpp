// In the sanitizer build, each sanitizer must really stop the program on its kind of fault, with the
// options that the test run uses: otherwise a green sanitizer suite would prove nothing.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#if defined(VEMOX_EXPECT_ADDRESS_SANITIZER) || defined(VEMOX_EXPECT_UNDEFINED_SANITIZER)
#include <sys/wait.h>
#endif

namespace {

#if defined(VEMOX_EXPECT_ADDRESS_SANITIZER)
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
#error "the sanitizer build is not compiled with AddressSanitizer"
#endif

[[gnu::noinline]] void OverflowTheHeap() {
    char* volatile bytes = new char[8];
    bytes[8] = 1;
    delete[] bytes;
}

[[gnu::noinline]] void Leak() {
    void* volatile lost = std::malloc(64);
    lost = nullptr;
    (void)lost;
}

TEST(SanitizerCanaryTest, AddressSanitizerStopsOnAHeapOverflow) {
    EXPECT_DEATH(OverflowTheHeap(), "heap-buffer-overflow");
}

TEST(SanitizerCanaryTest, LeakSanitizerReportsALeakAtExit) {
    EXPECT_EXIT(
        {
            Leak();
            std::exit(0);
        },
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "detected memory leaks");
}
#endif

#if defined(VEMOX_EXPECT_UNDEFINED_SANITIZER)
[[gnu::noinline]] int Overflow(int value) {
    volatile int result = value;
    result = result + 1;
    return result;
}

TEST(SanitizerCanaryTest, UndefinedBehaviorSanitizerStopsOnSignedOverflow) {
    EXPECT_DEATH(Overflow(INT_MAX), "signed integer overflow");
}
#endif

}  // namespace
