// The Velmora executable: the host with the page's embedded resources.
#include "framework/resources.h"
#include "run.h"

const fw::EmbeddedTable& velmora_page_assets();

namespace app {

int run() {
  RunOptions options;
  options.make_context = [] { return build_context(velmora_page_assets()); };
  return run(options);
}

int app_main() { return run(); }

}  // namespace app

int main() { return app::app_main(); }
