// MD5, the digest PAR 2.0 names files, slices and packets by: OpenSSL's
// natively, the system's (CNG) on Windows. None is written here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

using Md5Digest = std::array<std::uint8_t, 16>;

// The system's hashing failed; its text says so, without a file's name.
class Md5Error : public std::runtime_error {
public:
    Md5Error() : std::runtime_error("no se puede calcular la suma MD5") {}
};

// An MD5 computed over data given in parts.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(Md5&&) noexcept;
    Md5& operator=(Md5&&) noexcept;
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(const void* data, std::size_t size);
    // `count` zero bytes.
    void UpdateZeros(std::uint64_t count);
    // A hash that has been given what this one has, to go on apart (MD5
    // works through its data in order: the digest of a slice padded with
    // zeros continues the digest of its data).
    Md5 Clone() const;
    // The digest of everything given since the start or the last Finish;
    // the hash then starts again, empty.
    Md5Digest Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The MD5 of one block of data.
Md5Digest Md5Of(const void* data, std::size_t size);
