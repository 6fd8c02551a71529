// A very long word costs memory in proportion to its length, with a small
// factor, and what it took is given back once it is tagged. Every allocation
// of the library's C++ code goes through operator new, so this program counts
// them: the bytes held at the peak of a request and after it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "letterseq/letter_ngrams.h"
#include "support/test_support.h"

namespace {

bool g_counting = false;
long long g_held = 0;  // bytes allocated less bytes freed since counting began
long long g_peak = 0;

void* counted_allocation(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    if (g_counting) {
        g_held += static_cast<long long>(malloc_usable_size(p));
        if (g_held > g_peak)
            g_peak = g_held;
    }
    return p;
}

void* counted_allocation_nothrow(std::size_t n) noexcept {
    try {
        return counted_allocation(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void counted_free(void* p) {
    if (p == nullptr)
        return;
    if (g_counting)
        g_held -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted_allocation(n); }
void* operator new[](std::size_t n) { return counted_allocation(n); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
// std::stable_sort's temporary buffer and others take the nothrow forms; they
// must come from the same heap as the plain forms they are given back with.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_allocation_nothrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_allocation_nothrow(n); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_free(p); }

namespace quillan {
namespace {

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    std::size_t written = 0;

protected:
    int overflow(int c) override {
        if (c != traits_type::eof())
            ++written;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        written += static_cast<std::size_t>(n);
        return n;
    }
};

// Tags words of a million letters after "Gallia" with `engine`: some tens of
// copies of the word at the peak, nothing the size of the word afterwards.
void expect_bounded_memory_for_long_words(Quillan& engine) {
    int index = 0;
    // The engine's pools and caches take their room with an ordinary request.
    for (int i = 0; i < 2; ++i)
        engine.tag("Gallia est omnis divisa in partes tres, quarum unam incolunt Belgae.", false, true, index);
    for (const char* pattern : {"a", "abcdefghijklmnopqrstuvwxyz", "rosa"}) {
        constexpr std::size_t kLetters = 1000000;
        std::string word;
        while (word.size() < kLetters)
            word += pattern;
        const std::string text = "Gallia " + word + " est.";
        CountingBuffer result;
        std::ostream out(&result);
        g_held = 0;
        g_peak = 0;
        g_counting = true;
        engine.tag_to(text, false, true, index, out);
        const long long held_after = g_held;
        g_counting = false;
        EXPECT_GE(result.written, 2 * word.size()) << pattern;  // form and lemma
        // Some tens of copies of the word at once (the token, its container,
        // its record, the CRF attributes that hold it, the lemma cascade),
        // counted with each buffer's whole room.
        EXPECT_LE(g_peak, static_cast<long long>(40 * word.size())) << pattern;
        // Nothing the size of the word is kept for the next request: no
        // cache entry, no pooled buffer that held it.
        EXPECT_LE(held_after, static_cast<long long>(4 * word.size())) << pattern;
    }
}

TEST(LongWord, CostsMemoryInProportionToItsLengthAndGivesItBack) {
    expect_bounded_memory_for_long_words(*test::fixture_engine());
}

// An unknown word gets the class of the letter-sequence model; scoring a long
// word there must not take a table of the word's n-grams.
TEST(LongWord, TheLetterSequenceClassOfALongWordCostsLittle) {
    test::TempDir dir;
    test::LetterNgramCounts nouns, verbs;
    for (const char* w : {"dominus", "servus", "amicus", "populus", "equus", "murus", "rosa", "aaa"})
        nouns.count(w);
    for (const char* w : {"amat", "laudat", "portat", "vocat", "clamat", "pugnat"})
        verbs.count(w);
    dir.write("nn.xml", nouns.to_xml());
    dir.write("v.xml", verbs.to_xml());
    dir.write("markov.xml", "<markov><class name=\"NN\" filename=\"" + dir.file("nn.xml") +
                                "\"/><class name=\"V\" filename=\"" + dir.file("v.xml") + "\"/></markov>");
    QuillanParams params = test::fixture_params(test::fixture_models().model);
    params.xml_training_filename = dir.file("markov.xml");
    const auto engine = test::started_engine(params);
    expect_bounded_memory_for_long_words(*engine);
}

}  // namespace
}  // namespace quillan
