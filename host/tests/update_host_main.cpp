// The main of the update tests' hosts: the real program, built as a given version, that takes its
// update address, trusted key and the update host's certificate authority from the test, and runs
// the test's script beside the page. The shipped host reads none of these: its update settings
// are compiled in and it trusts only the system's certificate authorities.
#include "app/host_app.h"

#include <cstdlib>

int main() {
    tessam::BuildSettings settings = tessam::builtInSettings();
    const auto take = [](const char* name, std::string& setting) {
        if (const char* value = std::getenv(name)) setting = value;
    };
    take("TESSAM_TEST_START_QUERY", settings.startQuery);
    take("TESSAM_TEST_PAGE_SCRIPT", settings.extraScript);
    // The test pages report to a listener on a loopback port of the test's choosing.
    settings.extraConnect = "http://127.0.0.1:*";
    take("TESSAM_TEST_UPDATE_BASE", settings.updateBaseUrl);
    take("TESSAM_TEST_UPDATE_KEY", settings.updatePublicKey);
    take("TESSAM_TEST_UPDATE_CA", settings.updateCaFile);
    tessam::runHost(settings);
}
