/*
 * Reads the script and the config file under their size caps and turns config text into a JSON
 * object. LoadConfig passes the capped text to ParseConfig, which limits nesting while it parses.
 */
#include "app/RunFiles.h"

#include "platform/content/InputLimits.h"

namespace ry {

std::string ReadScript(const std::filesystem::path& file) {
    return ReadFileCapped(file, "script", kMaxScriptBytes);
}

nlohmann::json ParseConfig(std::string_view text, const std::string& file) {
    nlohmann::json config;
    try {
        config = nlohmann::json::parse(
            text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                // Checked as the parser meets each event, so a document that is too deep stops the
                // parse midway.
                if (OpensTooDeep(depth, event))
                    throw InputError("config file " + file + " nests deeper than " +
                                     std::to_string(kMaxJsonDepth) + " levels");
                // Returning false would drop the value from the result.
                return true;
            });
    } catch (const nlohmann::json::exception& e) {
        throw InputError("config file " + file + " is not valid JSON: " + e.what());
    }
    // Text such as [1] or 42 is valid JSON but has no named sections to look up.
    if (!config.is_object()) {
        throw InputError("config file " + file + " must hold a JSON object, found " +
                         config.type_name());
    }
    return config;
}

nlohmann::json LoadConfig(const std::filesystem::path& file) {
    return ParseConfig(ReadFileCapped(file, "config file", kMaxConfigBytes), file.string());
}

}  // namespace ry
