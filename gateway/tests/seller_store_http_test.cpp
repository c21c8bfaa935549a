// A seller's store: created, saved, published, and "imported" from a web address, which this
// gateway records but never visits.
#include "harness.hpp"
#include "services/storefronts.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using tessam::testing::json;
using tessam::testing::LiveGateway;

namespace {
// A listening loopback socket that counts whoever connects to it.
class Listener {
public:
    // The socket binds to loopback with port 0 left from zero-initialisation, so the system picks
    // a free port and getsockname reads it back. Any failed step throws rather than leaving a
    // half-open listener.
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len))
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(addr.sin_port);
    }
    // Copying is deleted, so the descriptor is closed once, by the one owner.
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }
    // Whether a connection is waiting to be accepted, looking for up to `ms`.
    bool connected(int ms) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};
} // namespace

TEST(SellerStore, AnImportedStoreRecordsItsAddressAndNothingIsFetched) {
    Listener site;
    // The check works: a real client reaching the address is seen.
    {
        // The probe shows that the check itself works. A client's connection waits in the backlog
        // even though it is never accepted, so connected(0) sees it straight away.
        Listener probe;
        httplib::Client client("127.0.0.1", probe.port());
        // Timeouts of 200 ms keep the request from hanging, since the probe never answers.
        client.set_connection_timeout(0, 200'000);
        client.set_read_timeout(0, 200'000);
        (void)client.Get("/");
        EXPECT_TRUE(probe.connected(0));
    }

    LiveGateway gw;
    const auto seller = gw.signUp("importer@example.com", "seller");
    const auto address = "http://127.0.0.1:" + std::to_string(site.port()) + "/about";
    // The form leaves the name and company intro empty and gives only the address.
    const json form = {{"name", ""}, {"companyIntro", ""}, {"importUrl", address}};
    auto created = gw.post("/api/v1/stores",
                           {{"name", "Imported Store"}, {"description", form.dump()}}, seller);
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.body["name"], "Imported Store");
    EXPECT_EQ(created.body["import_url"], address);
    const auto description = json::parse(created.body["description"].get<std::string>());
    EXPECT_EQ(description["importUrl"], address);
    // With an empty intro, the unavailability note becomes the intro itself, and the import is
    // marked not_available.
    EXPECT_EQ(description["importStatus"], "not_available");
    EXPECT_EQ(description["companyIntro"], tessam::services::kImportUnavailableNote);
    EXPECT_NE(description["companyIntro"].get<std::string>().find("not available"),
              std::string::npos);

    auto mine = gw.get("/api/v1/stores/me", seller);
    EXPECT_EQ(mine.body["description"], created.body["description"]);
    EXPECT_EQ(mine.body["import_url"], address);
    // The site is watched for 300 ms after creation and reading back. Any connection means the
    // address was visited.
    EXPECT_FALSE(site.connected(300)) << "the gateway connected to the address it was given";

    // What the seller wrote is kept; only the note is added.
    const auto other = gw.signUp("importer2@example.com", "seller");
    // The intro the seller wrote is kept as written. The note then goes into importNote instead of
    // replacing the intro.
    const json written = {{"companyIntro", "We weld frames."},
                          {"importUrl", "http://10.0.0.7/"}};
    auto kept = gw.post("/api/v1/stores",
                        {{"name", "Imported Store"}, {"description", written.dump()}}, other);
    ASSERT_EQ(kept.status, 200);
    const auto keptForm = json::parse(kept.body["description"].get<std::string>());
    EXPECT_EQ(keptForm["companyIntro"], "We weld frames.");
    EXPECT_EQ(keptForm["importNote"], tessam::services::kImportUnavailableNote);

    const auto third = gw.signUp("importer3@example.com", "seller");
    // An importUrl that is not a string is refused with 422, and no store is created, as the 404
    // for stores/me shows.
    EXPECT_EQ(gw.post("/api/v1/stores",
                      {{"name", "Imported Store"},
                       {"description", json{{"importUrl", 42}}.dump()}},
                      third)
                  .status,
              422);
    EXPECT_EQ(gw.get("/api/v1/stores/me", third).status, 404);
}

TEST(SellerStore, SaveAndPublishBelongToTheOwner) {
    LiveGateway gw;
    const auto seller = gw.signUp("owner@example.com", "seller");
    const auto rival = gw.signUp("rival@example.com", "seller");
    auto created =
        gw.post("/api/v1/stores", {{"name", "My Store"}, {"description", "{}"}}, seller);
    ASSERT_EQ(created.status, 200);
    // A new store starts as a draft. Without an importUrl in the form, import_url is null.
    EXPECT_EQ(created.body["status"], "draft");
    EXPECT_TRUE(created.body["import_url"].is_null());
    const auto path = "/api/v1/stores/" + std::to_string(created.body["id"].get<std::int64_t>());
    const json form = {{"name", "Frame Makers"}, {"faq", "MOQ 10"}};
    // A rival seller's save and publish of this store both get 404, and the name stays as the
    // owner later sets it.
    EXPECT_EQ(gw.put(path, {{"name", "Stolen"}, {"description", "{}"}}, rival).status, 404);
    EXPECT_EQ(gw.post(path + "/publish", json::object(), rival).status, 404);
    auto saved = gw.put(path, {{"name", "Frame Makers"}, {"description", form.dump()}}, seller);
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(saved.body["name"], "Frame Makers");
    // The saved description parses back to a JSON value equal to the form that was sent.
    EXPECT_EQ(json::parse(saved.body["description"].get<std::string>()), form);
    auto published = gw.post(path + "/publish", json::object(), seller);
    EXPECT_EQ(published.body["status"], "published");
    EXPECT_EQ(published.body["published"], true);
    EXPECT_EQ(gw.get("/api/v1/stores/me", seller).body["name"], "Frame Makers");
}
