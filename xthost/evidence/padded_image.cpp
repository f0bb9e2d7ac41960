#include "xthost/evidence/padded_image.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace xthost {
namespace {

// What TSK holds as the image: its own part first, as TSK expects of an
// external image, then the image read.
struct PaddedImage {
    TSK_IMG_INFO info;
    TSK_IMG_INFO* inner;
};

ssize_t ReadPadded(TSK_IMG_INFO* image, TSK_OFF_T offset, char* buffer, size_t count) {
    TSK_IMG_INFO* inner = reinterpret_cast<PaddedImage*>(image)->inner;
    if (offset < 0 || offset >= image->size) return 0;
    count = static_cast<size_t>(std::min<TSK_OFF_T>(static_cast<TSK_OFF_T>(count), image->size - offset));
    size_t real = offset < inner->size ? static_cast<size_t>(std::min<TSK_OFF_T>(count, inner->size - offset)) : 0;
    if (real > 0) {
        ssize_t got = tsk_img_read(inner, offset, buffer, real);
        // Only what lies past the image's end reads as zeros.
        if (got < 0 || static_cast<size_t>(got) < real) return got;
    }
    std::memset(buffer + real, 0, count - real);
    return static_cast<ssize_t>(count);
}

void ClosePadded(TSK_IMG_INFO* image) {
    auto* padded = reinterpret_cast<PaddedImage*>(image);
    tsk_img_close(padded->inner);
    pthread_mutex_destroy(&image->cache_lock.mutex);
    delete padded;
}

void StatPadded(TSK_IMG_INFO*, FILE*) {}

}  // namespace

TSK_IMG_INFO* PadImage(TSK_IMG_INFO* inner, std::int64_t size) {
    auto* padded = new PaddedImage{};
    padded->inner = inner;
    TSK_IMG_INFO* image = tsk_img_open_external(padded, size, inner->sector_size, ReadPadded, ClosePadded, StatPadded);
    if (image == nullptr) {
        delete padded;
        tsk_img_close(inner);
    }
    return image;
}

}  // namespace xthost
