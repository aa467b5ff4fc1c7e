#include "record_json.h"

#include <nlohmann/json.hpp>

namespace kit {

// nlohmann's SAX interface: each value read goes to its place, if it is kept.
class RecordJsonBuilder {
public:
    using Kind = RecordJson::Kind;

    bool null() { return scalar(Kind::NUL); }
    bool boolean(bool b) {
        if (RecordJson* v = place(Kind::BOOLEAN)) v->boolean_ = b;
        return true;
    }
    bool number_integer(int64_t n) {
        if (RecordJson* v = place(Kind::INTEGER)) v->integer_ = n;
        return true;
    }
    bool number_unsigned(uint64_t n) {
        if (RecordJson* v = place(Kind::UNSIGNED)) v->unsigned_ = n;
        return true;
    }
    bool number_float(double, const std::string&) { return scalar(Kind::FLOAT); }
    bool string(std::string& s) {
        if (RecordJson* v = place(Kind::STRING)) v->text_ = std::move(s);
        return true;
    }
    bool binary(nlohmann::json::binary_t&) { return scalar(Kind::NONE); }
    bool key(std::string& k) {
        if (skipped_ == 0) key_ = std::move(k);
        return true;
    }
    // The top object and its objects keep their members.
    bool start_object(std::size_t) {
        RecordJson* v = place(Kind::OBJECT);
        if (v && open_.size() < 2)
            open_.push_back(v);
        else
            ++skipped_;
        return true;
    }
    bool end_object() {
        if (skipped_ > 0)
            --skipped_;
        else
            open_.pop_back();
        return true;
    }
    // An array's elements are never kept.
    bool start_array(std::size_t) {
        place(Kind::ARRAY);
        ++skipped_;
        return true;
    }
    bool end_array() {
        --skipped_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }

    RecordJson root;

private:
    bool scalar(Kind kind) {
        place(kind);
        return true;
    }
    // Where the value now read is kept, marked of its kind; none inside a value not kept.
    RecordJson* place(Kind kind) {
        if (skipped_ > 0) return nullptr;
        RecordJson* v = &root;
        if (!open_.empty()) v = &open_.back()->members_.emplace_back(std::move(key_), RecordJson()).second;
        v->kind_ = kind;
        return v;
    }

    // The objects being read whose members are kept, innermost last. Each
    // is the last member of the one before, which gets no other member
    // while it is open, so the pointers stay valid.
    std::vector<RecordJson*> open_;
    int skipped_ = 0;  // depth within a value whose members are not kept
    std::string key_;
};

RecordJson RecordJson::parse(std::string_view bytes) {
    RecordJsonBuilder b;
    if (!nlohmann::json::sax_parse(bytes, &b)) return RecordJson();
    return std::move(b.root);
}

const RecordJson* RecordJson::find(std::string_view key) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

const RecordJson& RecordJson::at(std::string_view key) const {
    const RecordJson* v = find(key);
    if (!v) throw exception("no such key");
    return *v;
}

}  // namespace kit
