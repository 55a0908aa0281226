/*
 * Splits a command line into option values and operands in one pass from left to right, guided by
 * the caller's table. A value lands at the index its option has in that table, so callers look it
 * up by position. Operands are stored twice, in operands and in inOrder, where the values of
 * place-keeping options join them.
 */
#include "cli/options.h"

#include "cli/command.h"

namespace cli {

Arguments parseArguments(std::span<const std::string_view> args, std::span<const Option> options)
{
    Arguments result;
    result.values.resize(options.size());
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The size test makes "-" and an empty argument operands, and ensures that arg[1] exists
        // below.
        if (optionsEnd || arg.size() < 2 || arg.front() != '-') {
            result.operands.emplace_back(arg);
            result.inOrder.push_back({Operand::kOperand, std::string(arg)});
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        const bool isLong = arg[1] == '-';
        // The option's name and, when it was joined to it, its value.
        std::string_view name = arg.substr(isLong ? 2 : 1);
        // Unset differs from empty: "--output=" gives an empty value, while "--output" takes the
        // next argument.
        std::optional<std::string_view> joined;
        if (isLong) {
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                joined = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
        } else if (name.size() > 1) {
            // "-oFILE" becomes name "o" and value "FILE". Short flags cannot be grouped, since the
            // rest counts as a value, which a flag refuses.
            joined = name.substr(1);
            name = name.substr(0, 1);
        }
        std::size_t index = 0;
        while (index < options.size() &&
               !(isLong ? !options[index].longName.empty() && options[index].longName == name
                        : options[index].shortName == name.front()))
            ++index;
        if (index == options.size())
            throw UsageError("unknown option " + std::string(arg));
        const Option& option = options[index];
        if (option.valueNeeded.empty()) {
            if (joined && isLong)
                throw UsageError("option --" + std::string(name) + " takes no value");
            if (joined)
                throw UsageError("unknown option " + std::string(arg));
            result.values[index] = std::string();
        } else if (joined) {
            result.values[index] = std::string(*joined);
        } else if (++i < args.size()) {
            // Taken as it stands, even with a leading dash: "-o --" makes "--" the value and does
            // not end the options.
            result.values[index] = std::string(args[i]);
        } else {
            throw UsageError(std::string(option.valueNeeded));
        }
        if (option.keepsPlace)
            result.inOrder.push_back({index, *result.values[index]});
    }
    return result;
}

}  // namespace cli
