/*
 * Parses binary PPM data into pictures, reading from a stream or from a file that is handed on to
 * the stream reader. Pictures may follow each other directly in one stream, and a malformed one
 * throws, so no partial list is returned.
 */
#include "qmxenc/picture_io.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace qmxenc {

namespace {

// The next header number, past white space and comments.
int HeaderNumber(std::istream& in) {
  int c = in.get();
  while (c != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = in.get();
    }
    c = in.get();
  }
  if (c == EOF || !std::isdigit(c)) throw std::runtime_error("PPM header: number expected");
  int value = 0;
  while (c != EOF && std::isdigit(c)) {
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the next multiplication by ten far from int overflow;
    // 1048576 itself still passes.
    if (value > 1 << 20) throw std::runtime_error("PPM header: number too large");
    c = in.get();
  }
  return value;  // the one white-space character after the number is consumed
}

}  // namespace

std::vector<Picture> ReadPpmPictures(std::istream& in) {
  std::vector<Picture> pictures;
  // An empty stream gives an empty list. Any byte left after a picture is taken as the start of
  // the next, so even a trailing newline throws.
  while (in.peek() != EOF) {
    char magic[2];
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') throw std::runtime_error("not a binary PPM (P6)");
    Picture picture;
    picture.width = HeaderNumber(in);
    picture.height = HeaderNumber(in);
    if (HeaderNumber(in) != 255) throw std::runtime_error("PPM: only maxval 255 is read");
    if (picture.width <= 0 || picture.height <= 0) throw std::runtime_error("PPM: empty picture");
    // The cast makes the whole product size_t; two sides of 1048576 would overflow int.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    if (!in.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()))) {
      throw std::runtime_error("PPM: pixel data cut short");
    }
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

std::vector<Picture> ReadPpmFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return ReadPpmPictures(in);
}

}  // namespace qmxenc
