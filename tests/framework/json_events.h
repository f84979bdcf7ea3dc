/*
 * Serves as event handler and error handler at once, so a test can pass one object to a reader for
 * both roles. The events go through add, which keeps two vectors in step: flags[i] belongs to
 * events[i]. Prefixes such as i:, d: and s: keep an integer, a double and a string apart when
 * their digits look alike.
 */
#pragma once
// A document-event recorder for the JSON tests: each event becomes one line
// of text, and reader errors are kept in order.

#include "framework/attribute_handler.h"
#include "framework/text/json_reader.h"

#include <cstdint>
#include <string>
#include <vector>

class EventLog : public Core::AttributeHandler, public Core::Text::Json::ErrorHandler {
public:
    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::vector<std::int32_t> flags;

    void beginObject(const char* name, std::int32_t f) override { add("{" + plain(name), f); }
    void endObject(const char* name, std::int32_t f) override { add("}" + plain(name), f); }
    void beginArray(const char* name, std::int32_t f) override { add("[" + plain(name), f); }
    void endArray(const char* name, std::int32_t f) override { add("]" + plain(name), f); }
    void setString(const char* name, const char* text, std::int32_t f) override
    {
        add(key(name) + "s:" + (text != nullptr ? text : "<none>"), f);
    }
    void setBool(const char* name, bool value, std::int32_t f) override
    {
        add(key(name) + (value ? "true" : "false"), f);
    }
    void setDouble(const char* name, double value, std::int32_t f) override
    {
        // std::to_string keeps six decimals, so 1e-9 is logged as 0.000000; exact comparisons need
        // the double itself.
        add(key(name) + "d:" + std::to_string(value), f);
    }
    void setInt(const char* name, std::int64_t value, std::int32_t f) override
    {
        add(key(name) + "i:" + std::to_string(value), f);
    }
    void setNull(const char* name, std::int32_t f) override { add(key(name) + "null", f); }
    void onError(std::int64_t, const char* message) override { errors.push_back(message); }

    // Returns an empty string when nothing was reported, so a test can expect "" for a silent
    // failure.
    std::string firstError() const { return errors.empty() ? std::string() : errors.front(); }

private:
    static std::string plain(const char* name) { return name != nullptr ? name : ""; }
    static std::string key(const char* name) { return name != nullptr && name[0] != 0 ? name + std::string("=") : ""; }
    void add(std::string event, std::int32_t f)
    {
        events.push_back(std::move(event));
        flags.push_back(f);
    }
};
