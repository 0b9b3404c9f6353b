// Web GETs against a local server: the result kinds, the limits, and a frame loop that keeps
// running while a request is in flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/Routine.h"
#include "platform/net/LocalServer.h"
#include "platform/net/WebRequest.h"
#include "platform/net/internal/WebService.h"
#include "support/TestWorld.h"

using namespace platform;
using net_test::LocalServer;
using net_test::StepUntilDone;
using testing_support::TestWorld;
using Result = WebRequest::Result;

namespace {

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  // The port is left at 0, so bind() lets the kernel pick a free one and getsockname() reads back
  // which it was. The socket never listens and is closed before returning, so a later connect to
  // that port is refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A component whose routine waits for one request. `frames` shows that updates go on during the
// wait, and `finished` turns true only once the routine has resumed after co_await.
class Fetcher : public Behaviour {
 public:
  std::shared_ptr<WebRequest> request;
  int frames = 0;
  bool finished = false;
  void Update() override { ++frames; }
  Routine Fetch(std::string url) {
    auto req = WebRequest::Get(url);
    // Stored before the first suspension, so a test can read `request` as soon as StartCoroutine
    // returns. The local `req` stays a second owner inside the coroutine frame for as long as the
    // routine is alive.
    request = req;
    co_await req->Send();
    finished = true;
  }
};

// Members are destroyed in reverse order: the server goes first, releasing any handler still held
// at "/held" and joining its thread, and the world goes after it.
class WebRequestTest : public ::testing::Test {
 protected:
  TestWorld world;
  LocalServer server;
};

TEST_F(WebRequestTest, ARoutineGetsTheBodyAndTheFrameLoopRunsMeanwhile) {
  auto* f = world->CreateGameObject("CrossPromo")->AddComponent<Fetcher>();
  world.step();
  f->StartCoroutine(f->Fetch(server.Url("/held")));
  ASSERT_TRUE(f->request);
  // "/held" does not answer before Release() or its own 10 s wait, so these ten frames run with
  // the request surely unanswered.
  world.step(10);
  EXPECT_FALSE(f->finished);
  EXPECT_FALSE(f->request->isDone());
  EXPECT_GE(f->frames, 10);
  server.Release();
  ASSERT_TRUE(StepUntilDone(world, *f->request));
  // StepUntilDone stops at the frame that ends the request; one more frame leaves the routine time
  // to resume and set `finished`.
  world.step();
  EXPECT_TRUE(f->finished);
  EXPECT_EQ(f->request->result(), Result::Success);
  EXPECT_EQ(f->request->text(), "at last");
  EXPECT_EQ(f->request->responseCode(), 200);
}

// One row of the table below. A null `body` skips the text check, while a null `error` still
// demands an empty error().
struct FetchCase {
  const char* name;
  std::string path;  // on the local server; a full address when it has a scheme
  Result result;
  long responseCode;
  const char* body;   // expected text, or null to skip
  const char* error;  // part of error(), or null for none
  std::size_t maxBytes = WebRequest::kDefaultMaxResponseBytes;
};

class FetchCases : public WebRequestTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchCases, EndWithTheirResultKind) {
  const FetchCase& c = GetParam();
  std::string url = c.path;
  if (url.find("://") == std::string::npos) url = server.Url(url);
  if (url.find("CLOSED") != std::string::npos)
    url.replace(url.find("CLOSED"), 6, std::to_string(ClosedPort()));
  auto req = WebRequest::Get(url);
  req->maxResponseBytes = c.maxBytes;
  req->Send();
  ASSERT_TRUE(StepUntilDone(world, *req));
  EXPECT_EQ(req->result(), c.result) << ToString(req->result()) << ": " << req->error();
  EXPECT_EQ(req->responseCode(), c.responseCode);
  if (c.body) {
    EXPECT_EQ(req->text(), c.body);
  }
  if (c.error) {
    EXPECT_NE(req->error().find(c.error), std::string::npos) << req->error();
  } else {
    EXPECT_EQ(req->error(), "");
  }
}

// Both big bodies are 10000 bytes, but the chunked one announces no length, so its excess shows
// only as data arrives. The limit is inclusive: 10000 bytes under a limit of 10000 succeed. The
// response code is 0 where no HTTP answer came, and 302 where the redirect itself was answered but
// not followed. The lambda's names become test names, so they must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchCases,
    ::testing::Values(
        // The body is kept as it arrived, line break and all.
        FetchCase{"Success", "/img_cp/id-android.txt", Result::Success, 200,
                  "com.example.promoted\n", nullptr},
        FetchCase{"NotFoundIsProtocolError", "/missing", Result::ProtocolError, 404, "not here",
                  "HTTP 404"},
        FetchCase{"RefusedIsConnectionError", "http://127.0.0.1:CLOSED/x", Result::ConnectionError,
                  0, nullptr, "127.0.0.1"},
        FetchCase{"OverSizeLimitWithLength", "/big", Result::DataProcessingError, 200, nullptr,
                  "larger than 1000 bytes", 1000},
        FetchCase{"OverSizeLimitChunked", "/big-chunked", Result::DataProcessingError, 200, nullptr,
                  "larger than 1000 bytes", 1000},
        FetchCase{"AtSizeLimit", "/big", Result::Success, 200, nullptr, nullptr, 10000},
        FetchCase{"FileSchemeRefused", "file:///etc/hostname", Result::ConnectionError, 0, "",
                  "only http:// and https://"},
        FetchCase{"RedirectToFileRefused", "/to-file", Result::ConnectionError, 302, nullptr,
                  "file"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(WebRequestTest, NoAnswerWithinTheTimeLimitIsConnectionError) {
  auto req = WebRequest::Get(server.Url("/held"));
  // Far below the 10 s that "/held" waits, so the limit has to end the request, not the server's
  // answer.
  req->timeoutSeconds = 0.2f;
  req->Send();
  ASSERT_TRUE(StepUntilDone(world, *req));
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_NE(req->error().find("time limit"), std::string::npos) << req->error();
}

// A time limit is always a limit: 0 would mean "none" to libcurl.
class TimeLimits : public WebRequestTest, public ::testing::WithParamInterface<float> {};

// The refusal happens inside Send(): the request is done without a single frame, and the service
// has no transfer to run.
TEST_P(TimeLimits, ThatAreNotAboveZeroAreRefusedAtSend) {
  auto req = WebRequest::Get(server.Url("/held"));
  req->timeoutSeconds = GetParam();
  req->Send();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_NE(req->error().find("seconds is not one (it must be above 0)"), std::string::npos)
      << req->error();
  EXPECT_EQ(world->GetService<WebService>().active(), 0);
}

// -0.0 compares equal to 0, and every ordered comparison with NaN is false, so a plain "<= 0" test
// would let NaN through.
INSTANTIATE_TEST_SUITE_P(Values, TimeLimits, ::testing::Values(0.0f, -0.0f, -1.0f, std::nanf("")));

TEST_F(WebRequestTest, ATimeLimitTooSmallToCountIsStillALimit) {
  auto req = WebRequest::Get(server.Url("/held"));
  req->timeoutSeconds = 1e-6f;  // rounds to 0 ms
  req->Send();
  // 1000 frames pause for about 2 s in all, well short of the 10 s hold, so a request that lost
  // its limit would fail here instead of ending with "at last".
  ASSERT_TRUE(StepUntilDone(world, *req, 1000));
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_NE(req->error().find("time limit"), std::string::npos) << req->error();
}

// The network work happens off the frame: with no frame at all for a while, the request
// still runs to its end, and the next frame only picks the result up.
TEST_F(WebRequestTest, ATransferRunsToItsEndBetweenFrames) {
  auto req = WebRequest::Get(server.Url("/img_cp/id-android.txt"));
  req->Send();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(req->isDone());  // results arrive at a frame, not behind the game's back
  // A single step, not StepUntilDone: a transfer that needed frames to advance would not be done
  // after it.
  world.step();
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), Result::Success) << req->error();
  EXPECT_EQ(req->text(), "com.example.promoted\n");
}

TEST_F(WebRequestTest, DroppingTheRequestAbortsTheTransfer) {
  auto req = WebRequest::Get(server.Url("/held"));
  req->Send();
  world.step();
  EXPECT_EQ(world->GetService<WebService>().active(), 1);
  // This is the test's only reference. The count must fall with no frame in between, so the abort
  // belongs to the request's destruction and the service must not keep it alive.
  req.reset();
  EXPECT_EQ(world->GetService<WebService>().active(), 0);
  // A frame after the abort must cope with the request being gone.
  world.step();
}

TEST_F(WebRequestTest, AbandonedRoutineReleasesItsRequest) {
  auto* f = world->CreateGameObject("CrossPromo")->AddComponent<Fetcher>();
  f->StartCoroutine(f->Fetch(server.Url("/held")));
  std::weak_ptr<WebRequest> weak = f->request;
  // Leaves the coroutine frame as the owner, so `weak` expires only if destroying the object also
  // destroys its suspended routine.
  f->request.reset();
  world.step();
  world->Destroy(f->gameObject());
  world.step();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(world->GetService<WebService>().active(), 0);
}

TEST_F(WebRequestTest, SendingTwiceStartsOneTransfer) {
  auto req = WebRequest::Get(server.Url("/img_cp/id-android.txt"));
  req->Send();
  req->Send();
  // Counted before any frame, while the first transfer cannot yet have been reported as done.
  EXPECT_EQ(world->GetService<WebService>().active(), 1);
  ASSERT_TRUE(StepUntilDone(world, *req));
  EXPECT_EQ(req->result(), Result::Success);
}

// A server whose certificate nobody vouches for is not talked to.
TEST(WebRequest, AnUntrustedCertificateIsAConnectionError) {
  const std::string dir = ::testing::TempDir();
  const std::string key = dir + "/morvak_test_key.pem", cert = dir + "/morvak_test_cert.pem";
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no openssl to make a certificate";
  httplib::SSLServer tls(cert.c_str(), key.c_str());
  // Checked before the thread starts: a failed ASSERT returns at once, and destroying a joinable
  // std::thread ends the whole program.
  ASSERT_TRUE(tls.is_valid());
  tls.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  const int port = tls.bind_to_any_port("127.0.0.1");
  std::thread loop([&] { tls.listen_after_bind(); });
  while (!tls.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    TestWorld world;
    auto req = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
    req->Send();
    // EXPECT rather than ASSERT, so that a failure still reaches stop() and join() below.
    EXPECT_TRUE(StepUntilDone(world, *req));
    EXPECT_EQ(req->result(), Result::ConnectionError) << req->error();
    EXPECT_EQ(req->text(), "");
  }
  tls.stop();
  loop.join();
  std::remove(key.c_str());
  std::remove(cert.c_str());
}

TEST(WebRequest, ARequestThatOutlivesItsWorldEndsAsAborted) {
  // Declared outside the block so that it outlives the world; the server does too, and keeps the
  // answer held while the world goes.
  std::shared_ptr<WebRequest> req;
  LocalServer server;
  {
    TestWorld world;
    req = WebRequest::Get(server.Url("/held"));
    req->Send();
    world.step();
  }
  // No world is left to step, so its destruction must already have ended the request, with a
  // result that can be read without it.
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_NE(req->error().find("aborted"), std::string::npos);
}

}  // namespace
