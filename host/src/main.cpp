/*
 * Runs the host with its built-in settings until the host returns.
 */
#include "app/host_app.h"

int main() {
    tessam::runHost(tessam::builtInSettings());
}
