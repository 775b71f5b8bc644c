/*
 * Registers three steps, the first of which throws, and checks that the later ones still run in
 * list order and that the failure ends up in the log passed in.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/plugin_registration.h"
#include "support/fakes.h"

using namespace pelmora;

TEST(PluginRegistration, AFailingStepIsReportedAndTheRestStillRegister) {
    PlatformServices services;
    std::vector<std::string> order;
    std::ostringstream log;
    registerPlugins(services,
                    {
                        {"file_selector", [&](PlatformServices&) {
                             // Recorded before the throw, so that order also shows the failing
                             // step was attempted.
                             order.push_back("file_selector");
                             throw std::runtime_error("no portal");
                         }},
                        {"webview", [&](PlatformServices&) { order.push_back("webview"); }},
                        {"key_value_store", [&](PlatformServices& s) {
                             order.push_back("key_value_store");
                             // Stored through the reference, so the caller's services must hold it
                             // afterwards.
                             s.keyValueStores = std::make_shared<test::FakeKeyValueStore>();
                         }},
                    },
                    log);
    EXPECT_EQ(order, (std::vector<std::string>{"file_selector", "webview", "key_value_store"}));
    EXPECT_NE(services.keyValueStores, nullptr);
    std::string text = log.str();
    // One newline means one log line: the two successful steps write nothing.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_NE(text.find("file_selector"), std::string::npos);
    EXPECT_NE(text.find("no portal"), std::string::npos);
    EXPECT_NE(text.find("may not function as expected"), std::string::npos);
}
