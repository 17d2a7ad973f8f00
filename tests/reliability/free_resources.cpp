// Frees the graphics contexts or the shared-memory segments of another
// client, as a misbehaving program on the same display could: every id in
// the range of the client that owns WINDOW is tried, and the errors for ids
// of another kind are ignored.
//   free_resources gc|segments WINDOW_ID (decimal or 0x hex)
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const bool gcs = argc == 3 && std::strcmp(argv[1], "gc") == 0;
  if (argc != 3 || (!gcs && std::strcmp(argv[1], "segments") != 0)) {
    std::fprintf(stderr, "usage: free_resources gc|segments WINDOW_ID\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "free_resources: cannot open the display\n");
    return 1;
  }
  const uint32_t mask = xcb_get_setup(connection)->resource_id_mask;
  const uint32_t base = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 0)) & ~mask;
  // A client's ids are handed out from the bottom of its range.
  for (uint32_t id = base; id <= base + 0xFFFF && id <= (base | mask); ++id) {
    if (gcs) {
      xcb_free_gc(connection, id);
    } else {
      xcb_shm_detach(connection, id);
    }
  }
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  const int broken = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  return broken ? 1 : 0;
}
