// A child program for the process tests: it shows what it was given and writes output in
// the shapes real tools do.
//   child args ...       each argument on its own line, in brackets
//   child lines N        N numbered lines, the last without a line break
//   child mixed          lines on standard output and standard error, interleaved
//   child exit N         exits with N
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  if (std::strcmp(argv[1], "args") == 0) {
    for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    return 0;
  }
  if (std::strcmp(argv[1], "lines") == 0 && argc > 2) {
    const int count = std::atoi(argv[2]);
    for (int i = 1; i <= count; ++i) std::printf(i < count ? "line %d\r\n" : "line %d", i);
    return 0;
  }
  if (std::strcmp(argv[1], "mixed") == 0) {
    for (int i = 1; i <= 20; ++i) {
      std::FILE* stream = i % 2 ? stdout : stderr;
      std::fprintf(stream, "%s %d\n", i % 2 ? "out" : "err", i);
      std::fflush(stream);
    }
    return 0;
  }
  if (std::strcmp(argv[1], "exit") == 0 && argc > 2) return std::atoi(argv[2]);
  return 100;
}
