// The writer of recovery data: stripes of every source read side by side,
// hashed and combined into the recovery slices' stripes, which go straight
// to their volumes.
#include "par2_writer.h"

#include <algorithm>
#include <memory>

#include "errors.h"
#include "gf16.h"
#include "hashes.h"
#include "md5.h"
#include "par2_packets.h"
#include "task_crew.h"

namespace par2 {
namespace {

// The stripe of each slice that a pass holds at once.
constexpr std::size_t kStripe = 1 << 20;
// The part of a recovery stripe that one task computes.
constexpr std::size_t kPart = 1 << 18;

const char kCreator[] = "Created by Talvador";

// What the pass learns of one source.
struct Input {
    platform::ByteFile file;
    std::uint64_t length = 0;
    std::vector<std::uint8_t> stripe;  // the current stripe, zero-padded
    Md5 whole;                         // of its data; the slice's digest goes on from it with the padding
    std::uint32_t crc = 0;
    Md5Digest firstPart{};
    FileDescription description;
};

struct Output {
    platform::ByteFile file;
    std::vector<std::uint8_t> stripe;
    Md5 packet;
};

std::string DigitsOf(std::uint64_t value, std::size_t width)
{
    std::string digits = std::to_string(value);
    while (digits.size() < width)
        digits.insert(digits.begin(), '0');
    return digits;
}

void WriteText(platform::ByteFile& file, const std::string& text)
{
    file.Write(text.data(), text.size());
}

}  // namespace

std::vector<std::string> RecoveryFileNames(const std::string& stem, std::int32_t recoveryCount)
{
    std::vector<std::string> names{stem + ".par2"};
    const std::size_t width = std::to_string(recoveryCount > 0 ? recoveryCount - 1 : 0).size();
    for (std::int32_t e = 0; e < recoveryCount; ++e)
        names.push_back(stem + ".vol" + DigitsOf(static_cast<std::uint64_t>(e), width) + "+1.par2");
    return names;
}

std::string OwnRecoveryStem(const std::string& sourceName)
{
    return sourceName + ".cut";
}

bool IsRecoveryFileName(const std::string& name, const std::string& stem)
{
    const std::string index = ".par2";
    if (name.size() < stem.size() + index.size() || !platform::NamesMatch(name.substr(0, stem.size()), stem))
        return false;
    const std::string rest = name.substr(stem.size());
    if (platform::NamesMatch(rest, index))
        return true;
    // ".volE+C.par2"
    if (rest.size() < 4 + 3 + index.size() || !platform::NamesMatch(rest.substr(0, 4), ".vol") ||
        !platform::NamesMatch(rest.substr(rest.size() - index.size()), index))
        return false;
    const std::string numbers = rest.substr(4, rest.size() - 4 - index.size());
    const std::size_t plus = numbers.find('+');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return plus != std::string::npos && digits(numbers.substr(0, plus)) && digits(numbers.substr(plus + 1));
}

void WriteRecoveryFiles(const std::vector<Source>& sources, std::int32_t recoveryCount, bool beside,
                        const std::function<platform::ByteFile(std::size_t)>& create,
                        const std::function<void(platform::ByteFile&)>& seal,
                        const std::function<void(std::uint64_t done, std::uint64_t all)>& poll)
{
    std::vector<std::unique_ptr<Input>> inputs;
    std::uint64_t longest = 0;
    for (const Source& source : sources) {
        auto input = std::make_unique<Input>();
        input->file = platform::ByteFile::OpenForReading(source.path);
        input->length = static_cast<std::uint64_t>(input->file.Size());
        input->description.name = source.name;
        input->description.length = input->length;
        longest = std::max(longest, input->length);
        inputs.push_back(std::move(input));
    }
    const std::uint64_t sliceSize = std::max<std::uint64_t>(4, (longest + 3) / 4 * 4);
    const std::size_t width = static_cast<std::size_t>(std::min<std::uint64_t>(kStripe, sliceSize));
    for (auto& input : inputs)
        input->stripe.resize(width);

    std::vector<std::unique_ptr<Output>> outputs;
    platform::ByteFile index = create(0);
    for (std::int32_t e = 0; e < recoveryCount; ++e) {
        auto output = std::make_unique<Output>();
        output->file = create(static_cast<std::size_t>(e) + 1);
        output->stripe.resize(width);
        outputs.push_back(std::move(output));
    }

    TaskCrew crew(beside ? TaskCrew::Worthwhile(inputs.size() + outputs.size()) : 1);
    std::vector<std::size_t> order;                // the inputs in the main packet's order, slices only
    std::vector<std::vector<gf16::Word>> factors;  // [e][slice]
    Md5Digest setId{};
    std::string mainBody;
    const std::size_t parts = (width + kPart - 1) / kPart;
    const std::uint64_t stripes = (sliceSize + width - 1) / width;
    std::size_t written = 0;  // the bytes of the stripe before, to write

    // The volumes' writing of the stripe before, beside the reading of this one.
    const auto writeOutput = [&](Output& output) {
        output.packet.Update(output.stripe.data(), written);
        output.file.Write(output.stripe.data(), written);
    };
    for (std::uint64_t s = 0; s < stripes; ++s) {
        const std::uint64_t at = s * width;
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(width, sliceSize - at));
        crew.Run(inputs.size() + (s > 0 ? outputs.size() : 0), [&](std::size_t task) {
            if (task >= inputs.size()) {
                writeOutput(*outputs[task - inputs.size()]);
                return;
            }
            Input& input = *inputs[task];
            if (input.length == 0)
                return;
            const std::size_t want =
                at < input.length ? static_cast<std::size_t>(std::min<std::uint64_t>(size, input.length - at)) : 0;
            std::size_t got = 0;
            while (got < want) {
                const std::size_t r = input.file.Read(input.stripe.data() + got, want - got);
                if (r == 0)
                    throw FileError("El archivo " + Quoted(input.file.Path()) + " ha cambiado de tamaño",
                                    input.file.Path());
                got += r;
            }
            std::fill(input.stripe.begin() + static_cast<std::ptrdiff_t>(want), input.stripe.end(), 0);
            input.whole.Update(input.stripe.data(), want);
            input.crc = Crc32(input.crc, input.stripe.data(), size);
            if (s == 0)
                input.firstPart = Md5Of(input.stripe.data(), std::min<std::size_t>(want, kFirstPartSize));
        });
        if (s == 0) {
            // The ids, and with them the set's id and the slices' order, are
            // known from the first stripe.
            std::vector<Md5Digest> ids;
            for (auto& input : inputs) {
                input->description.firstPart = input->firstPart;
                input->description.id = FileIdOf(input->firstPart, input->length, input->description.name);
                ids.push_back(input->description.id);
            }
            std::vector<std::size_t> sorted(inputs.size());
            for (std::size_t i = 0; i < sorted.size(); ++i)
                sorted[i] = i;
            std::sort(sorted.begin(), sorted.end(),
                      [&](std::size_t a, std::size_t b) { return IdBefore(ids[a], ids[b]); });
            std::vector<Md5Digest> sortedIds;
            for (const std::size_t i : sorted) {
                sortedIds.push_back(ids[i]);
                if (inputs[i]->length > 0)
                    order.push_back(i);
            }
            mainBody = MainBody(sliceSize, sortedIds);
            setId = Md5Of(mainBody.data(), mainBody.size());
            const std::vector<gf16::Word> constants = gf16::SliceConstants(order.size());
            for (std::int32_t e = 0; e < recoveryCount; ++e) {
                std::vector<gf16::Word> row;
                for (const gf16::Word c : constants)
                    row.push_back(gf16::Power(c, static_cast<std::uint64_t>(e)));
                factors.push_back(row);
                Output& output = *outputs[static_cast<std::size_t>(e)];
                // The packet's header, its digest still unknown, and what
                // that digest covers before the data.
                std::string exponent;
                PutU32(exponent, static_cast<std::uint32_t>(e));
                WriteText(output.file, Header(setId, kRecoverySliceType, 4 + sliceSize, Md5Digest{}) + exponent);
                output.packet.Update(setId.data(), setId.size());
                output.packet.Update(kRecoverySliceType.data(), kRecoverySliceType.size());
                output.packet.Update(exponent.data(), exponent.size());
            }
        }
        crew.Run(outputs.size() * parts, [&](std::size_t task) {
            const std::size_t e = task / parts;
            const std::size_t from = (task % parts) * kPart;
            if (from >= size)
                return;
            const std::size_t length = std::min(kPart, size - from);
            std::uint8_t* out = outputs[e]->stripe.data() + from;
            std::fill(out, out + length, 0);
            for (std::size_t k = 0; k < order.size(); ++k)
                gf16::MultiplyAdd(factors[e][k], inputs[order[k]]->stripe.data() + from, out, length);
        });
        written = size;
        poll(s + 1, stripes);
    }
    crew.Run(outputs.size(), [&](std::size_t task) { writeOutput(*outputs[task]); });

    // The packets every file holds.
    std::string critical = Packet(setId, kMainType, mainBody);
    std::vector<std::size_t> sorted = order;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i]->length == 0)
            sorted.push_back(i);
    for (const std::size_t i : sorted) {
        Input& input = *inputs[i];
        Md5 slice = input.whole.Clone();
        slice.UpdateZeros(sliceSize - input.length);
        input.description.whole = input.whole.Finish();
        critical += Packet(setId, kFileDescriptionType, FileDescriptionBody(input.description));
        std::vector<SliceChecksum> slices;
        if (input.length > 0)
            slices.push_back({slice.Finish(), input.crc});
        critical += Packet(setId, kSliceChecksumsType, SliceChecksumsBody(input.description.id, slices));
    }
    critical += Packet(setId, kCreatorType, CreatorBody(kCreator));
    for (auto& input : inputs)
        input->file.Close();
    WriteText(index, critical);
    seal(index);
    for (std::int32_t e = 0; e < recoveryCount; ++e) {
        Output& output = *outputs[static_cast<std::size_t>(e)];
        WriteText(output.file, critical);
        output.file.SeekTo(0);
        WriteText(output.file, Header(setId, kRecoverySliceType, 4 + sliceSize, output.packet.Finish()));
        seal(output.file);
    }
}

}  // namespace par2
