// GLB models and sequence sets: any file gives a model (or a set) or a reason.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"box.model", VisStockMedia::MakeBoxModel()},
            {"door.model", VisStockMedia::MakeDoorModel()},
            {"figure.model", VisStockMedia::MakeFigureModel()},
            {"empty.model", VisStockMedia::MakeEmptyModel()},
            {"adult.anim", VisStockMedia::MakeFigureAnimSet(false)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    {
        VisModel_cl model(nullptr);
        VisGLTFLoader_cl::ParseModel(data, size, model, error);
    }
    VisAnimSequenceSet_cl set(nullptr);
    VisGLTFLoader_cl::ParseSequenceSet(data, size, set, error);
    return 0;
}
