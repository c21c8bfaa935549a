#include "app/host_app.h"

#include <cstdlib>

int main() {
    tessam::BuildSettings settings;
    settings.gatewayHost = TESSAM_GATEWAY_HOST;
    settings.projectDir = TESSAM_PROJECT_DIR;
    settings.devServerUrl = TESSAM_DEV_SERVER_URL;
    settings.webSandbox = TESSAM_WEB_SANDBOX != 0;
#ifdef TESSAM_TEST_BUILD
    // The test variant lets a test tell its page where the test listens.
    if (const char* query = std::getenv("TESSAM_TEST_START_QUERY")) settings.startQuery = query;
#endif
    tessam::runHost(settings);
}
