#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one option parser of every subcommand.
namespace cli {

// An option a command takes, as "-x", "--name" or both. One that takes a value takes it from
// the next argument or joined to the option ("-oFILE", "--output=FILE").
struct Option {
    char shortName = 0;            // 0: no short form
    std::string_view longName;     // without the dashes; empty: no long form
    std::string_view valueNeeded;  // the report when the value is missing; empty: takes none
    // Every value given keeps its place among the operands, in Arguments::inOrder.
    bool keepsPlace = false;
};

// An operand, or a value of an option that keeps its place among the operands.
struct Operand {
    static constexpr std::size_t kOperand = static_cast<std::size_t>(-1);

    std::size_t option = kOperand;  // the option's index, or kOperand
    std::string text;
};

// What a command was given: each option of its table, by index, and the operands in order.
struct Arguments {
    std::vector<std::optional<std::string>> values;  // set when given; a flag's holds ""
    std::vector<std::string> operands;
    // The operands and the values of the options that keep their place, in the order given.
    std::vector<Operand> inOrder;

    bool given(std::size_t option) const { return values[option].has_value(); }
};

// Parses `args` by `options`. Options and operands may be mixed; the last of an option given
// twice counts; "--" ends the options and "-" alone is an operand. Throws UsageError for an
// unknown option ("unknown option -x"), a missing value (the option's own report) or a value
// given to a flag.
Arguments parseArguments(std::span<const std::string_view> args, std::span<const Option> options);

}  // namespace cli
