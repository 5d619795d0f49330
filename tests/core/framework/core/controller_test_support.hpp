#pragma once

// Small controllers and views for the controller-tree tests: they record what reaches them.

#include "core/framework/core/root_controller.hpp"
#include "core/framework/core/view.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

// A screen that records touches (in design units), updates, draws, shows and hides into a journal.
class RecordingView : public Framework::Core::View {
public:
    RecordingView(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    bool OnTouchDownXY(float x, float y) override { return Note("down", x, y); }
    bool OnTouchUpXY(float x, float y) override { return Note("up", x, y); }
    bool OnTouchMoveXY(float x, float y) override { return Note("move", x, y); }
    void Update(float dt) override {
        (void)dt;
        journal_.push_back(name_ + " update");
    }
    void Draw() override {
        journal_.push_back(name_ + " draw");
        View::Draw();
    }
    void Show() override {
        journal_.push_back(name_ + " show");
        View::Show();
    }
    void Hide() override {
        journal_.push_back(name_ + " hide");
        View::Hide();
    }
    void Relayout(const Framework::Core::Rectangle& bounds) override {
        journal_.push_back(name_ + " relayout");
        View::Relayout(bounds);
    }

private:
    bool Note(const char* what, float x, float y) {
        journal_.push_back(name_ + " " + what + " " + std::to_string(static_cast<int>(x)) + "," +
                           std::to_string(static_cast<int>(y)));
        return true;
    }

    std::vector<std::string>& journal_;
    std::string name_;
};

// A controller with one recording view (id 0) that it shows when activated; its update runs a hook.
class ScreenController : public Framework::Core::ViewController {
public:
    ScreenController(ViewController* parent, std::vector<std::string>& journal, std::string name)
        : ViewController(parent), journal_(journal), name_(std::move(name)) {
        AddViewwithID(std::make_unique<RecordingView>(journal, name_), 0);
    }

    void Activate() override {
        ViewController::Activate();
        ShowView(0);
    }
    void Update(float dt) override {
        ViewController::Update(dt);
        if (onUpdate) {
            onUpdate();
        }
    }
    bool BackButtonPressed() override {
        journal_.push_back(name_ + " back");
        return true;
    }
    bool EnsurePaused() override {
        journal_.push_back(name_ + " pause menu");
        return true;
    }
    void MouseMoved(float x, float y) override {
        journal_.push_back(name_ + " mouse " + std::to_string(static_cast<int>(x)) + "," +
                           std::to_string(static_cast<int>(y)));
    }

    std::function<void()> onUpdate;

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

// A root with a game flow of its own: when a child finishes, it re-shows itself and runs `next`.
class FlowRoot : public Framework::Core::RootController {
public:
    void OnChildDeactivated(int id) override {
        Unpause();
        if (next) {
            next(id);
        }
    }

    std::function<void(int)> next;
};

// A root as the game flow makes it: child 0 is a screen that comes up when the root activates.
class StartingRoot : public FlowRoot {
public:
    explicit StartingRoot(std::vector<std::string>& journal) : journal_(journal) {}

    void LoadStartup() override {
        FlowRoot::LoadStartup();
        AddChildwithID(std::make_unique<ScreenController>(this, journal_, "startup"), 0);
        foundItselfInItsSlot = loadStartupCheck ? loadStartupCheck(this) : false;
    }
    void Activate() override {
        FlowRoot::Activate();
        ActivateChild(0);
    }

    std::function<bool(const RootController*)> loadStartupCheck;
    bool foundItselfInItsSlot = false;

private:
    std::vector<std::string>& journal_;
};

} // namespace Vinesnap::Testing
