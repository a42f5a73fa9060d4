#include "app/http_get.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/web/shell/loopback_server.h"

namespace {

using std::chrono::milliseconds;
// The time-out of the requests that can only end by it: short, so that the tests are quick.
const milliseconds kTimeOut{200};
// The bound of the requests that end by themselves (an answer, a closed connection): they
// return as soon as that comes, so it costs nothing and leaves a loaded machine time to spare.
const milliseconds kAmple{10000};

std::string ok(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

TEST(HttpGetBody, BodyOfSuccessfulReplies) {
  struct Case {
    const char* what;
    ServerBehaviour server;
    std::optional<std::string> body;
  } cases[] = {
      {"plain reply", {ok("3.1.6\n")}, "3.1.6\n"},
      {"other 2xx status", {"HTTP/1.1 203 Non-Authoritative\r\n\r\n3.2.0"}, "3.2.0"},
      {"bare line feeds", {"HTTP/1.0 200 OK\nServer: x\n\n4.0.0\n"}, "4.0.0\n"},
      {"empty body", {ok("")}, ""},
      {"length given, connection kept open",
       {"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\n3.1.7", 0, true},
       "3.1.7"},
      {"length shorter than what was sent",
       {"HTTP/1.1 200 OK\r\nContent-Length:  3\r\n\r\n3.1.7 and more"},
       "3.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.server);
    EXPECT_EQ(httpGetBody(server.host(), "/v", kAmple), c.body);
  }
}

TEST(HttpGetBody, SendsAPlainGetForThePath) {
  LoopbackServer server({ok("1")});
  ASSERT_TRUE(httpGetBody(server.host(), "/v", kAmple));
  std::string request = server.firstRequest();
  EXPECT_EQ(request.rfind("GET /v HTTP/1.0\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nHost: " + server.host() + "\r\n"), std::string::npos) << request;
}

TEST(HttpGetBody, FailedRepliesGiveNothing) {
  struct Case {
    const char* what;
    std::string reply;
  } cases[] = {
      {"not found", "HTTP/1.0 404 Not Found\r\n\r\n3.2.0\n"},
      {"server error", "HTTP/1.1 500 Internal Server Error\r\n\r\n3.2.0\n"},
      {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/\r\n\r\n3.2.0\n"},
      {"no status line", "3.2.0\n"},
      {"status of four digits", "HTTP/1.0 2000 OK\r\n\r\n3.2.0\n"},
      {"headers never end", "HTTP/1.0 200 OK\r\nX: 3.2.0\r\n"},
      {"headers beyond the read limit",
       "HTTP/1.0 200 OK\r\nX: " + std::string(5000, 'a') + "\r\n\r\n3.2.0\n"},
      {"nothing at all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server({c.reply});
    EXPECT_EQ(httpGetBody(server.host(), "/v", kAmple), std::nullopt);
  }
}

TEST(HttpGetBody, ReadsNoMoreThanTheLimit) {
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  LoopbackServer server({head + "3.1.6\n" + std::string(100000, 'x')});
  std::optional<std::string> body = httpGetBody(server.host(), "/v", kAmple);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->size(), kMaxReplyBytes - head.size());
  EXPECT_EQ(body->rfind("3.1.6\n", 0), 0u);
}

// Servers that never answer, answer too late or cannot be reached: the call gives up by itself.
TEST(HttpGetBody, UnansweredRequestsEndWithNothing) {
  {
    SCOPED_TRACE("accepts and stays silent");
    LoopbackServer server({"", 0, true});
    EXPECT_EQ(httpGetBody(server.host(), "/v", kTimeOut), std::nullopt);
    EXPECT_EQ(server.connections(), 1);
  }
  {
    SCOPED_TRACE("answers after the time-out");
    LoopbackServer server({ok("3.1.6\n"), 2500});
    EXPECT_EQ(httpGetBody(server.host(), "/v", kTimeOut), std::nullopt);
  }
  {
    SCOPED_TRACE("accept queue full, connection requests dropped");
    FullListener listener;
    ASSERT_TRUE(listener.full());
    EXPECT_EQ(httpGetBody(listener.host(), "/v", kTimeOut), std::nullopt);
  }
  {
    SCOPED_TRACE("closed port");
    EXPECT_EQ(httpGetBody(closedPortHost(), "/v", kTimeOut), std::nullopt);
  }
}

// Names that cannot be used fail without any lookup; names under "invalid" are never sent to a
// resolver at all, so the default build host costs nothing.
TEST(HttpGetBody, UnusableHostsGiveNothing) {
  for (const char* host :
       {"updates.wordlode.invalid", "UPDATES.WORDLODE.INVALID.", "invalid", "", ":80",
        "127.0.0.1:", "127.0.0.1:http", "127.0.0.1:123456", "[::1", "[::1]x"}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(httpGetBody(host, "/v", kAmple), std::nullopt);
  }
}

TEST(HttpGetBody, BracketedAddressWithPort) {
  LoopbackServer server({ok("3.1.6")});
  std::string port = server.host().substr(server.host().find(':') + 1);
  EXPECT_EQ(httpGetBody("[127.0.0.1]:" + port, "/v", kAmple), "3.1.6");
}

}  // namespace
