// The hashes that the engine takes from the system: OpenSSL's libcrypto
// natively (system_hash_posix.cpp) and CNG (bcrypt.dll) on Windows
// (system_hash_win32.cpp). The engine implements no hash algorithm itself.
// SystemHash is the one adapter over both. StreamHash gives it a digest of
// the algorithm's length; Sha256 (hashes.h) and Md5 (md5.h) are the two
// StreamHashes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

enum class HashAlgorithm { Md5, Sha256 };

// The system's SHA-256 failed. Its what() holds no sentence: the front
// ends word it (HashFailedText), with the file's name where they know it.
class Sha256Error : public std::runtime_error {
public:
    Sha256Error() : std::runtime_error("") {}
};

// The system's MD5 failed; worded as Sha256Error is.
class Md5Error : public std::runtime_error {
public:
    Md5Error() : std::runtime_error("") {}
};

// One hash computed by the system over data given in parts. When a call to
// the system fails, it throws the algorithm's error: Md5Error for MD5,
// Sha256Error for SHA-256.
class SystemHash {
public:
    explicit SystemHash(HashAlgorithm algorithm);
    ~SystemHash();
    SystemHash(SystemHash&&) noexcept;
    SystemHash& operator=(SystemHash&&) noexcept;
    SystemHash(const SystemHash&) = delete;
    SystemHash& operator=(const SystemHash&) = delete;

    void Update(const void* data, std::size_t size);
    // Writes the digest of everything given since the start or the last
    // Finish (`size` bytes, the algorithm's length); the hash then starts
    // again, empty.
    void Finish(std::uint8_t* digest, std::size_t size);
    // Leaves what this hash was given and takes what `other` has been given.
    void CopyFrom(const SystemHash& other);

private:
    // Throws the error of this hash's algorithm; it never returns.
    [[noreturn]] void Fail() const;

    HashAlgorithm algorithm_;
    struct State;
    std::unique_ptr<State> state_;
};

// A digest of `Length` bytes by `Algorithm`, computed over data given in
// parts.
template <HashAlgorithm Algorithm, std::size_t Length>
class StreamHash {
public:
    using Digest = std::array<std::uint8_t, Length>;

    StreamHash() : hash_(Algorithm) {}

    void Update(const void* data, std::size_t size) { hash_.Update(data, size); }

    // `count` zero bytes.
    void UpdateZeros(std::uint64_t count)
    {
        static const std::uint8_t zeros[65536] = {};
        while (count > 0) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof zeros));
            Update(zeros, part);
            count -= part;
        }
    }

    // A copy of this hash, given everything this one has been given, that
    // goes on separately. (The recovery data continues the MD5 of a slice's
    // data over the zeros that pad the slice.)
    StreamHash Clone() const
    {
        StreamHash copy;
        copy.hash_.CopyFrom(hash_);
        return copy;
    }

    // The digest of everything given since the start or the last Finish;
    // the hash then starts again, empty.
    Digest Finish()
    {
        Digest digest{};
        hash_.Finish(digest.data(), digest.size());
        return digest;
    }

private:
    SystemHash hash_;
};
