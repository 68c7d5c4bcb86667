#pragma once

#include <utility>

namespace agrpc::detail {

// A function queued on a GrpcContext by post or execute. The queue owns it until it runs or, when
// the context goes away first, until it is discarded without running.
class PostedOperation {
public:
    using Function = void (*)(PostedOperation* self, bool invoke);

    PostedOperation* next = nullptr;

    void complete(bool invoke) { function_(this, invoke); }

protected:
    explicit PostedOperation(Function function) noexcept : function_(function) {}
    ~PostedOperation() = default;

private:
    Function function_;
};

template <class F>
class FunctionOperation final : public PostedOperation {
public:
    template <class G>
    explicit FunctionOperation(G&& function) : PostedOperation(&FunctionOperation::run),
                                               function_(std::forward<G>(function)) {}

private:
    static void run(PostedOperation* base, bool invoke)
    {
        auto* self = static_cast<FunctionOperation*>(base);
        F function(std::move(self->function_));
        delete self;
        if (invoke) {
            std::move(function)();
        }
    }

    F function_;
};

} // namespace agrpc::detail
