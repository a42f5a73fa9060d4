// One small plain-HTTP GET whose whole exchange, the name lookup included, is bounded in time
// and size, so a caller on the window thread never waits longer than it chose.
#pragma once

#include <chrono>
#include <optional>
#include <string>

// The most of a reply, headers included, that is read.
constexpr size_t kMaxReplyBytes = 4096;

// GETs http://`host``path` (`host` is "name" or "name:port", port 80 by default) and returns the
// body of a 2xx reply: what follows the headers, within the first kMaxReplyBytes of the reply.
// Returns nullopt for any failure and when no answer is complete after `timeout`. The request
// runs on a detached thread that shares nothing but its own result, so an answer that comes
// late is dropped without harm; that thread also gives up by itself at the deadline, except
// inside a name lookup, which has no time-out of its own. (It is a thread of its own, not one
// of the program's pool, since it may outlive the call.)
std::optional<std::string> httpGetBody(const std::string& host, const std::string& path,
                                       std::chrono::milliseconds timeout);
