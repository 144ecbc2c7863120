/*
 * Reads a tree file with a single cursor that only moves forward, so whatever a failed match has
 * consumed stays consumed. The cursor moves in advance() alone, which keeps the line number in
 * step with it. The tree name is scanned first, then node entries one at a time, each reporting
 * how many values it got.
 */
#include "behavior/tree_file_scanner.h"

#include <limits>

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void TreeFileScanner::advance()
{
    if (text[position] == '\n') {
        ++line;
    }
    ++position;
}

void TreeFileScanner::skip_whitespace()
{
    while (!at_end() && is_space(text[position])) {
        advance();
    }
}

// On a mismatch the characters already matched are not given back: for "TREENODE(" against "TREX",
// the cursor stops at the X.
bool TreeFileScanner::match_literal(std::string_view literal)
{
    for (char expected : literal) {
        if (at_end() || text[position] != expected) {
            return false;
        }
        advance();
    }
    return true;
}

bool TreeFileScanner::read_token(std::string& token)
{
    skip_whitespace();
    token.clear();
    // A run longer than 254 characters is split, and its remainder is what the next read starts
    // with.
    while (!at_end() && !is_space(text[position]) && token.size() < max_token_length) {
        token.push_back(text[position]);
        advance();
    }
    return !token.empty();
}

bool TreeFileScanner::read_integer(int32_t& value)
{
    skip_whitespace();
    bool negative = false;
    if (!at_end() && (text[position] == '+' || text[position] == '-')) {
        // A sign alone is no number; like the C scanner, it stays consumed.
        negative = text[position] == '-';
        advance();
    }
    if (at_end() || !is_digit(text[position])) {
        return false;
    }
    int64_t magnitude = 0;
    while (!at_end() && is_digit(text[position])) {
        // Adding stops once the value passes the 32-bit maximum, so it stays below 21474836480 and
        // cannot overflow 64 bits. The remaining digits are still consumed.
        if (magnitude <= std::numeric_limits<int32_t>::max()) {
            magnitude = magnitude * 10 + (text[position] - '0');
        }
        advance();
    }
    // Out-of-range depths saturate; any such depth is rejected later anyway.
    const int64_t limit = std::numeric_limits<int32_t>::max();
    // For example, 99999999999 becomes 2147483647, and with a minus sign -2147483647.
    if (magnitude > limit) {
        magnitude = limit;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool TreeFileScanner::scan_tree_name(std::string& token)
{
    return match_literal("TREENAME(") && read_token(token);
}

TreeFileScanner::NodeEntry TreeFileScanner::scan_node_entry()
{
    NodeEntry entry;
    skip_whitespace();
    entry.line = line;
    if (!match_literal("TREENODE(") || !read_token(entry.token)) {
        return entry;
    }
    entry.values = 1;
    if (!read_integer(entry.depth)) {
        return entry;
    }
    entry.values = 2;
    // The outcome is ignored, so an entry with a token and a depth counts as complete even without
    // its closing bracket.
    match_literal(")");
    return entry;
}

// Tokens end only at whitespace or the length limit, so "TREENAME(Flame)" yields "Flame)", which
// becomes "Flame" here.
std::string drop_last_character(const std::string& token)
{
    return token.empty() ? token : token.substr(0, token.size() - 1);
}
