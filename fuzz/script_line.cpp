// The script parser: every line of the input split into its command and read with a sequence of
// argument readers chosen by the command word's letters, as the commands read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ScriptLine.h"

namespace {

// Traps instead of throwing, so a broken property ends the run and cannot be caught by the
// ScriptError handler below.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The bytes of the name choose the readers, so the input decides both their order and their
// number: "ab" is 97 and 98, remainders 1 and 2, which reads Text and then Int. A ScriptError ends
// the sequence as an accepted outcome.
void ReadArguments(const ry::ScriptCommand& command) {
    ry::ScriptArgs args(command.name, "fuzz ARGS", command.rest);
    try {
        for (unsigned char c : command.name) {
            switch (c % 6) {
                case 0:
                    args.Word("WORD");
                    break;
                case 1:
                    args.Text("TEXT");
                    Check(args.AtEnd());
                    break;
                case 2:
                    args.Int("N", -1000, 1000);
                    break;
                case 3:
                    args.Number("X", -1e9, 1e9);
                    break;
                case 4:
                    args.End();
                    Check(args.AtEnd());
                    break;
                default:
                    if (args.AtEnd()) return;
                    break;
            }
        }
    } catch (const ry::ScriptError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
        const std::size_t eol = script.find('\n');
        const std::string_view line = script.substr(0, eol);
        // Without the npos case, eol + 1 would wrap to 0 and the last line would be read again for
        // ever.
        script = eol == std::string_view::npos ? std::string_view{} : script.substr(eol + 1);
        if (auto command = ry::SplitScriptLine(line)) {
            Check(!command->name.empty());
            for (char c : command->name) Check(!ry::IsScriptSpace(c));
            ReadArguments(*command);
        }
        // Compares values, not text, because the input may spell a number differently from
        // to_string.
        if (auto n = ry::ScriptArgs::ParseInt(line))
            Check(ry::ScriptArgs::ParseInt(std::to_string(*n)) == n);
        ry::ScriptArgs::ParseNumber(line);
    }
    return 0;
}
