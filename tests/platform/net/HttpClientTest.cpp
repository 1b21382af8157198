/*
 * Runs the curl client against a local test server and checks how each request ends, what its body
 * holds and when its callbacks run. Get returns a shared request, and Poll moves transfers forward
 * and delivers results, so tests poll in a loop until the request is done. Dropping the last
 * reference to a request cancels it. The later tests go through an engine, whose frames do the
 * polling and resume waiting coroutines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/net/CurlHttpClient.h"
#include "support/TestHttpServer.h"

namespace ry::test {
namespace {

using Response = TestHttpServer::Response;

// Polls until the request is done, with a generous ceiling so a broken client fails the test
// instead of hanging it.
void PollUntilDone(HttpClient& client, const HttpRequest& request) {
    // The steady clock is used so that a change of the system time cannot stretch or cut the wait.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.done() && std::chrono::steady_clock::now() < give_up) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The server is declared before the client and so destroyed after it, which keeps it up while the
// client shuts down.
struct HttpClientTest : ::testing::Test {
    TestHttpServer server;
    // The short total limit lets the hanging cases time out in under half a second, far below the
    // polling ceiling.
    CurlHttpClient client{CurlTimeouts{.connectMs = 2000, .totalMs = 400}};

    std::shared_ptr<HttpRequest> Fetch(const std::string& url, std::size_t cap = 1 << 20) {
        // Held for the whole polling loop, because a request without an owner is stopped.
        auto request = client.Get(url, cap);
        PollUntilDone(client, *request);
        return request;
    }
};

TEST_F(HttpClientTest, FetchesABodyAndReportsOk) {
    server.Set("/settings", "30");
    auto request = Fetch(server.Url("/settings"));
    EXPECT_EQ(request->result(), HttpResult::Ok);
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->body(), "30");
}

// cap is the largest body accepted, in bytes, and expected tells the kinds of failure apart.
struct FailureCase {
    const char* name;
    Response response;
    std::size_t cap;
    HttpResult expected;
};

class HttpFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, FailsWithoutABody) {
    server.Set("/x", GetParam().response);
    auto request = Fetch(server.Url("/x"), GetParam().cap);
    EXPECT_EQ(request->result(), GetParam().expected) << request->error();
    EXPECT_FALSE(request->succeeded());
    // Holds for the 404 as well, whose response does carry the text "gone", and for bodies cut off
    // at the cap: partial or error content must not reach the caller.
    EXPECT_TRUE(request->body().empty());
}

// 2 * 1,048,576 = 2,097,152 bytes, twice the cap it is tested with.
const std::string kTwoMegabytes(2u << 20, 'x');

// The oversized body is sent both with and without an announced length. In the second case the
// client can notice the excess only by counting what arrives. The redirect case shows that the
// address rules apply to redirect targets too, not just to the first address.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", Response{.status = 404, .body = "gone"}, 1 << 20,
                    HttpResult::Status},
        FailureCase{"ServerError", Response{.status = 500}, 1 << 20, HttpResult::Status},
        FailureCase{"NeverAnswers", Response{.hang = true}, 1 << 20, HttpResult::Timeout},
        FailureCase{"AnnouncedOverCap", Response{.body = kTwoMegabytes}, 1 << 20,
                    HttpResult::TooLarge},
        FailureCase{"UnannouncedOverCap", Response{.body = kTwoMegabytes, .announceLength = false},
                    1 << 20, HttpResult::TooLarge},
        FailureCase{"OneByteOverCap", Response{.body = "12345", .announceLength = false}, 4,
                    HttpResult::TooLarge},
        FailureCase{"RedirectToFile", Response{.status = 302, .location = "file:///etc/passwd"},
                    1 << 20, HttpResult::Refused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, BodyOfExactlyTheCapIsAccepted) {
    // The cap is inclusive: 4 bytes pass at a cap of 4, while the 5-byte case above fails.
    server.Set("/x", Response{.body = "1234", .announceLength = false});
    EXPECT_EQ(Fetch(server.Url("/x"), 4)->result(), HttpResult::Ok);
}

TEST_F(HttpClientTest, FollowsUpToThreeRedirectsAndNoMore) {
    server.Set("/r1", Response{.status = 302, .location = server.Url("/r2")});
    server.Set("/r2", Response{.status = 301, .location = server.Url("/r3")});
    server.Set("/r3", Response{.status = 307, .location = server.Url("/end")});
    server.Set("/end", "here");
    auto three = Fetch(server.Url("/r1"));
    EXPECT_EQ(three->result(), HttpResult::Ok);
    EXPECT_EQ(three->body(), "here");

    // One more hop in front of the same chain: r0, r1, r2 and r3 each redirect, which makes four.
    // The result is Failed rather than Status, even though the server answered each hop.
    server.Set("/r0", Response{.status = 302, .location = server.Url("/r1")});
    auto four = Fetch(server.Url("/r0"));
    EXPECT_EQ(four->result(), HttpResult::Failed);
}

TEST_F(HttpClientTest, RefusesAddressesThatAreNotHttp) {
    for (const char* url :
         {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://", "gopher://a", "127.0.0.1/x"}) {
        auto request = client.Get(url, 100);
        // The result is there without a single Poll, so a refused address never becomes an active
        // transfer or reaches the server.
        EXPECT_EQ(request->result(), HttpResult::Refused) << url;
    }
    EXPECT_EQ(client.activeCount(), 0u);
    EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(HttpClientTest, AcceptsSchemesInAnyCase) {
    server.Set("/x", "ok");
    // Built by hand to get the upper-case scheme in front of the server's port.
    EXPECT_EQ(Fetch("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/x")->body(), "ok");
}

TEST_F(HttpClientTest, CallbackRunsInThePollThatCompletesOrAtOnceWhenDone) {
    server.Set("/x", "ok");
    int calls = 0;
    auto request = client.Get(server.Url("/x"), 100);
    request->OnDone([&](HttpRequest& r) {
        ++calls;
        EXPECT_TRUE(r.succeeded());
    });
    PollUntilDone(client, *request);
    EXPECT_EQ(calls, 1);

    auto refused = client.Get("ftp://x", 100);
    // This request is finished before OnDone is called, so the callback has to run inside OnDone
    // itself. The Poll that follows must not run it a second time.
    refused->OnDone([&](HttpRequest&) { ++calls; });
    EXPECT_EQ(calls, 2);
    client.Poll();
    EXPECT_EQ(calls, 2);
}

TEST_F(HttpClientTest, ARequestNobodyHoldsIsStopped) {
    server.Set("/slow", Response{.hang = true});
    {
        // The inner scope holds the one reference the test has. The client must not keep the
        // request alive by itself, or the count would stay at 1.
        auto request = client.Get(server.Url("/slow"), 100);
        client.Poll();
        EXPECT_EQ(client.activeCount(), 1u);
    }
    // The cancellation takes effect in the next Poll, not at the moment the reference goes away.
    client.Poll();
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, OneThrowingCallbackDoesNotCostTheOthers) {
    server.Set("/a", "a");
    server.Set("/b", "b");
    auto a = client.Get(server.Url("/a"), 100);
    auto b = client.Get(server.Url("/b"), 100);
    int calls = 0;
    a->OnDone([&](HttpRequest&) {
        ++calls;
        throw std::runtime_error("boom");
    });
    b->OnDone([&](HttpRequest&) {
        ++calls;
        throw std::runtime_error("boom");
    });
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int errors = 0;
    while (calls < 2 && std::chrono::steady_clock::now() < give_up) {
        // A callback's exception leaves through Poll, so it is caught here and polling goes on for
        // the other request.
        try {
            client.Poll();
        } catch (const std::runtime_error&) {
            ++errors;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 2);
    // At least one, not two: both requests may complete in the same Poll, and a single call can
    // let out a single exception.
    EXPECT_GE(errors, 1);
}

// A routine waits for a request without holding up a frame.
class Fetcher : public Component {
public:
    std::string url;
    std::string body;
    // -1 means the routine has not resumed yet; otherwise it is the number of updates that had run
    // by then.
    int resumedAtFrame = -1;
    int frames = 0;
    void Start() override { StartCoroutine(Fetch()); }
    void Update() override { ++frames; }
    Routine Fetch() {
        // The local lives in the coroutine's frame, so it keeps the request owned while the
        // routine is suspended.
        auto request = HttpGet(url, 100);
        co_await request->Wait();
        resumedAtFrame = frames;
        // The wait ends on failure too, so success has to be checked before the body is used.
        if (request->succeeded()) body = request->body();
    }
};

TEST_F(HttpClientTest, ARoutineAwaitsARequestWhileFramesGoOn) {
    server.Set("/slow", Response{.hang = true});
    server.Set("/x", "hello");
    Engine engine;
    // The engine is handed a plain pointer. The client belongs to the fixture and outlives this
    // local engine.
    engine.SetHttp(&client);
    auto* slow = engine.CreateGameObject("slow")->AddComponent<Fetcher>();
    slow->url = server.Url("/slow");
    auto* fetcher = engine.CreateGameObject("f")->AddComponent<Fetcher>();
    fetcher->url = server.Url("/x");
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fetcher->body.empty() && std::chrono::steady_clock::now() < give_up) {
        // Nothing here calls Poll directly: the frame itself has to drive the client.
        engine.Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fetcher->body, "hello");
    EXPECT_GE(fetcher->resumedAtFrame, 1);
    // The hanging request would time out after 400 ms, so this relies on "/x" being answered
    // sooner.
    EXPECT_EQ(slow->resumedAtFrame, -1);  // still waiting, and the frames ran anyway
}

TEST(HttpGet, WithoutAClientTheRequestHasFailedAlready) {
    Engine engine;
    auto request = HttpGet("http://127.0.0.1/x", 100);
    // The caller gets a finished request rather than a null pointer, so the usual checks and waits
    // work unchanged.
    EXPECT_TRUE(request->done());
    EXPECT_FALSE(request->succeeded());
}

}  // namespace
}  // namespace ry::test
