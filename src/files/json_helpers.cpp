/*
 * Opens, writes and parses text files and reads typed members out of parsed JSON. A caller usually
 * goes from parse_document to find_member and passes the result, null or not, to one of the typed
 * readers. Failures are logged where they are found and come back as false or null, so callers
 * need not log them again. Parses share one static buffer, so two of them must not overlap.
 */
#include "files/json_helpers.h"

#include <cerrno>
#include <limits>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>

#include "engine/log.h"

namespace {

// One read buffer for every parse; parsing happens on the main thread only and never nests.
char read_buffer[65536];

std::string concat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts) {
        text += part;
    }
    return text;
}

// Returns false so that a reader can log and fail in one statement; report_wrong_type does the
// same.
bool report_missing(std::string_view label, std::string_view name, std::string_view object_name)
{
    log_line(concat({label, object_name, " does not have ", name, " member"}));
    return false;
}

bool report_wrong_type(std::string_view label, std::string_view name, std::string_view object_name,
                       std::string_view kind)
{
    log_line(concat({label, object_name, " ", name, " member is not ", kind}));
    return false;
}

} // namespace

FileHandle open_text_file(const std::filesystem::path& path, OpenProblem& problem)
{
    FileHandle file = open_regular_file(path, problem);
    if (!file) {
        // A nonzero error is logged as its number; zero means the failure has no system error, and
        // the reason text is used instead.
        log_line("Error opening file " + path.string() + ": " +
                 (problem.error != 0 ? std::to_string(problem.error) : problem.reason));
    }
    return file;
}

FileHandle open_text_file(const std::filesystem::path& path, OpenMode mode)
{
    if (mode == OpenMode::READ) {
        OpenProblem problem;
        return open_text_file(path, problem);
    }
    // Mode "w" creates the file or empties an existing one at once, before any new text is
    // written.
    FileHandle file(std::fopen(path.c_str(), "w"));
    if (!file) {
        // errno is saved first, since building and logging the message could change it.
        const int error = errno;
        log_line("Error opening file " + path.string() + ": " + std::to_string(error));
    }
    return file;
}

bool write_text_file(const std::filesystem::path& path, std::string_view text)
{
    FileHandle file = open_text_file(path, OpenMode::WRITE);
    if (!file) {
        return false;
    }
    // fwrite may only fill the buffer, so the flush is what brings out errors such as a full disk.
    // On failure the file may hold part of the text.
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0) {
        log_line("Error writing file " + path.string());
        return false;
    }
    return true;
}

bool parse_document(const std::filesystem::path& path, rapidjson::Document& document)
{
    FileHandle file = open_text_file(path, OpenMode::READ);
    if (!file) {
        return false;
    }
    rapidjson::FileReadStream stream(file.get(), read_buffer, sizeof(read_buffer));
    // The iterative reader keeps deeply nested input from exhausting the stack;
    // strings must be valid UTF-8, since their text goes on into results files.
    document.ParseStream<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(stream);
    // The file can be closed already, because stream parsing copies strings into the document.
    file.reset();

    if (document.HasParseError()) {
        log_line("Error parsing document " + path.string() + ": " + rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    return true;
}

const rapidjson::Value* find_member(const rapidjson::Value& object, std::string_view name)
{
    // FindMember requires an object, so other kinds of value are turned away first.
    if (!object.IsObject()) {
        return nullptr;
    }
    // The key refers to the characters of name without copying them, and its explicit length means
    // name needs no terminating NUL.
    const rapidjson::Value key(rapidjson::StringRef(name.data(), static_cast<rapidjson::SizeType>(name.size())));
    const auto found = object.FindMember(key);
    // The pointer leads into the object itself, so it is good only while the document lives and is
    // not changed. With duplicate names the first one is found.
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool get_int_member(const rapidjson::Value* member, int32_t& out, std::string_view label, std::string_view name,
                    std::string_view object_name)
{
    if (!member) {
        return report_missing(label, name, object_name);
    }
    // IsInt holds only for numbers written without fraction or exponent that fit 32 bits.
    if (!member->IsInt()) {
        return report_wrong_type(label, name, object_name, "an integer");
    }
    // Written only after both checks: 7 gets here, while 7.0 and 2147483648 do not.
    out = member->GetInt();
    return true;
}

bool get_bool_member(const rapidjson::Value* member, bool& out, std::string_view label, std::string_view name,
                     std::string_view object_name)
{
    if (!member) {
        return report_missing(label, name, object_name);
    }
    // Only true and false pass; 0, 1 and "true" are refused.
    if (!member->IsBool()) {
        return report_wrong_type(label, name, object_name, "a boolean");
    }
    out = member->GetBool();
    return true;
}

bool get_string_member(const rapidjson::Value* member, std::string& out, std::string_view label,
                       std::string_view name, std::string_view object_name)
{
    if (!member) {
        return report_missing(label, name, object_name);
    }
    if (!member->IsString()) {
        return report_wrong_type(label, name, object_name, "a string");
    }
    out = member->GetString(); // up to the first NUL
    return true;
}

bool get_float_member(const rapidjson::Value* member, float& out, std::string_view label, std::string_view name,
                      std::string_view object_name)
{
    if (!member) {
        return report_missing(label, name, object_name);
    }
    // The reader stores numbers written with a fraction or exponent as doubles.
    constexpr double limit = std::numeric_limits<float>::max();
    // The range test is negated as a whole so that a NaN would fail it too. 0.5 passes, 1 is
    // refused as an integer and 1e39 as too large.
    if (!member->IsDouble() || !(member->GetDouble() >= -limit && member->GetDouble() <= limit)) {
        return report_wrong_type(label, name, object_name, "a float");
    }
    // Narrowing rounds to a nearby float, so 0.1 does not keep its double value.
    out = static_cast<float>(member->GetDouble());
    return true;
}
