#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Reads tree file text by the rules of formatted scanning ("%s", "%d"):
// a token is a run of non-whitespace, whitespace in a pattern matches any
// amount of whitespace (also none), other pattern characters must match
// exactly, and a character that fails to match stays unread.
class TreeFileScanner {
public:
    static constexpr size_t max_token_length = 254;

    explicit TreeFileScanner(std::string_view text) : text(text) {}

    // "TREENAME(%s" at the very start: true with the token.
    bool scan_tree_name(std::string& token);

    struct NodeEntry {
        int values = 0; // conversions made: 0, 1 or 2
        std::string token;
        int32_t depth = 0;
        int line = 0; // where the entry starts (after leading whitespace), from 1
    };
    // "\nTREENODE(%s %d)".
    NodeEntry scan_node_entry();

    bool at_end() const { return position >= text.size(); }
    int current_line() const { return line; }

private:
    void skip_whitespace();
    bool match_literal(std::string_view literal);
    bool read_token(std::string& token);
    bool read_integer(int32_t& value);
    void advance();

    std::string_view text;
    size_t position = 0;
    int line = 1;
};

// Drops a token's last character (every name in a tree file carries one).
std::string drop_last_character(const std::string& token);
