/*
 * Runs the installers in list order on one shared services object. A later step sees, and may
 * replace, what earlier ones installed, and whatever a failing step had already set stays set,
 * since nothing is rolled back.
 */
#include "platform/plugin_registration.h"

#include <exception>
#include <ostream>

namespace pelmora {

void registerPlugins(PlatformServices& services, const std::vector<PluginStep>& steps, std::ostream& log) {
    for (const auto& step : steps) {
        try {
            step.install(services);
        } catch (const std::exception& e) {
            log << "Tried to register plugin " << step.name << " but it failed: " << e.what()
                << ". The application may not function as expected until this plugin is removed from the project."
                << std::endl;
        } catch (...) {
            // An exception not derived from std::exception has no what() to print, but it must not
            // end the loop either.
            log << "Tried to register plugin " << step.name
                << " but it failed: unknown error. The application may not function as expected until this plugin is removed from the project."
                << std::endl;
        }
    }
}

}  // namespace pelmora
