// The names the host shares with the interface, held against contract/host_page.json. The
// interface's suite checks its own lists against the same file, so a name changed on one side
// only fails one of the two.
#include "bridge/commands.h"
#include "bridge/events.h"
#include "control/protocol.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace tessam {
namespace {

using nlohmann::json;

json contract() {
    std::ifstream in(TESSAM_CONTRACT_FILE);
    EXPECT_TRUE(in) << "cannot read " << TESSAM_CONTRACT_FILE;
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::set<std::string> listOf(const json& c, const char* key) {
    EXPECT_TRUE(c.contains(key) && c[key].is_array()) << key;
    std::set<std::string> names;
    for (const auto& name : c.value(key, json::array())) {
        EXPECT_TRUE(names.insert(name.get<std::string>()).second) << key << ": twice " << name;
    }
    return names;
}

template <class Rows> std::set<std::string> namesOf(const Rows& rows) {
    std::set<std::string> names;
    for (const auto& row : rows) {
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << "twice in a table: " << row.name;
    }
    return names;
}

TEST(Contract, EveryCommandRowIsComplete) {
    for (const auto& c : hostCommands()) {
        EXPECT_FALSE(c.name.empty());
        // Only the app's own pages may call anything.
        EXPECT_EQ(c.permission, Permission::AppOrigin) << c.name;
        EXPECT_NE(c.decode, nullptr) << c.name;
        EXPECT_NE(c.run, nullptr) << c.name;
    }
}

// Both ways: a command the page calls exists here, and nothing here is unknown to the page.
TEST(Contract, TheCommandTableIsTheSharedList) {
    const json c = contract();
    EXPECT_EQ(namesOf(hostCommands()), listOf(c, "commands"));
}

TEST(Contract, TheEventTableIsTheSharedList) {
    const json c = contract();
    EXPECT_EQ(namesOf(hostEvents()), listOf(c, "events"));
}

TEST(Contract, TheControlServerAcceptsTheSharedViewNames) {
    const json c = contract();
    const std::set<std::string> shared = listOf(c, "controlViews");
    EXPECT_EQ(std::set<std::string>(control::kViewNames.begin(), control::kViewNames.end()),
              shared);
    for (const auto& view : shared)
        EXPECT_TRUE(control::isAcceptedViewName(view)) << view;
    // The interface reads an answer of "home" as "nothing was set since the host started".
    EXPECT_FALSE(shared.contains("home"));
    EXPECT_FALSE(control::isAcceptedViewName("home"));
}

} // namespace
} // namespace tessam
