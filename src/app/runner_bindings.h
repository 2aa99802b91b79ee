#pragma once
// Tells the headless runner how to find objects on screen and what the game logged.

namespace services {
class ServicesServer;
}

namespace golf {

void BindRunnerHooks();
// The run's private services server (--services-config): the runner's steps switch
// its answers and read what it received.
void BindServicesServer(services::ServicesServer* server);

}  // namespace golf
