// Stands between X clients and a server on Unix sockets, passing bytes only
// (no file descriptors, as a relay or a server without descriptor passing
// would), and with a LIMIT above 0 cuts each connection once the client has
// sent more than LIMIT bytes, as when the server dies while the client
// starts: x_relay LISTEN_PATH SERVER_PATH LIMIT. Serves each client in a
// process of its own until killed. LISTEN_PATH must not exist yet.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

sockaddr_un AddressOf(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  return address;
}

void Serve(int client, const char* serverPath, long limit) {
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = AddressOf(serverPath);
  if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(server);
    return;
  }
  long sent = 0;
  char buffer[65536];
  pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
  while (poll(ends, 2, -1) > 0) {
    const int from = (ends[0].revents != 0) ? 0 : 1;
    const ssize_t got = read(ends[from].fd, buffer, sizeof buffer);
    if (got <= 0) break;
    if (from == 0 && limit > 0 && (sent += got) > limit) break;
    if (write(ends[1 - from].fd, buffer, static_cast<std::size_t>(got)) != got) break;
  }
  close(server);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: x_relay LISTEN_PATH SERVER_PATH LIMIT\n");
    return 2;
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A path that exists is another's (bind fails on it): the caller tries
  // another. Once listening, the path goes to stdout.
  const sockaddr_un address = AddressOf(argv[1]);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 8) != 0) {
    std::perror("x_relay");
    return 1;
  }
  std::printf("%s\n", argv[1]);
  std::fflush(stdout);
  signal(SIGCHLD, SIG_IGN);
  for (;;) {
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    if (fork() == 0) {
      // The connections end with the relay.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(listener);
      Serve(client, argv[2], std::atol(argv[3]));
      _exit(0);
    }
    close(client);
  }
}
