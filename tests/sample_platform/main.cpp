// vestria-sample-platform: serves the sample platform until killed.
#include "tests/sample_platform/sample_platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
  int port = 0;
  std::string host = "127.0.0.1";
  int rows = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
      host = argv[++i];
    } else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
      rows = std::atoi(argv[++i]);  // every list this many rows long, as the benchmark makes them
    } else {
      std::fprintf(stderr, "usage: %s [--port N] [--host 127.0.0.1] [--rows N]\n", argv[0]);
      return 2;
    }
  }
  // Block the stop signals here so that sigwait below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  vestria::sample::SamplePlatform platform;
  const int bound = platform.start(port, host);
  if (bound < 0) {
    std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  if (rows > 0) platform.set_list_rows(rows);
  std::printf("listening on http://%s:%d\n", host.c_str(), bound);
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stop_signals, &sig);
  platform.stop();
  return 0;
}
