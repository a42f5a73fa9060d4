/*
 * Prepares the application first, then starts up with a data directory derived from the command
 * line.
 */
#include "app/my_app.h"

#include "app/data_dirs.h"
#include "app/startup.h"

bool MyApp::OnInit() {
  prepareApplication(*this);
  StartupOptions options;
  options.dataDir = dataDirectory(argv.GetArguments());
  startUp(options);
  return true;
}
