// The root component: holds which view is shown and everything drawn over the views.
import { useCallback, useEffect, useMemo, useReducer, useState, type CSSProperties } from "react";
import { LanguagePicker, initLanguage, isLanguageConfirmed, markLanguageConfirmed, useLocale } from "../shared/i18n";
import { fetchMe, isSignedIn, reportAppOpen } from "../shared/gateway";
import { useCountryStats } from "../shared/customers";
import { insideDesktopHost } from "../shared/platform/bridge";
import { readStored, writeStored } from "../shared/platform/storage";
import { FrameBoundary } from "./boundaries";
import { backgroundForHour } from "./chromeRules";
import type { FrameCommand } from "./commands";
import { frameReducer, initialFrameState, type FrameState } from "./frameState";
import { LanguageButton } from "./LanguageButton";
import { persistLastView, restoreLastView } from "./lastView";
import { NavPanel } from "./NavPanel";
import { SignInOverlay } from "./SignInOverlay";
import { frameSlots } from "./slots";
import { TitleBar } from "./TitleBar";
import { useOutsideCommands } from "./useOutsideCommands";
import { ViewLayer } from "./ViewLayer";
import type { FrameViewProps } from "./viewProps";
import { roleFromStored, type CustomerRef, type ViewId } from "../shared/views";

export const USER_ROLE_KEY = "tessam_user_role";

function createFrameState(): FrameState {
  // The language is settled before anything is drawn, so the first texts are already right.
  initLanguage();
  return initialFrameState(
    restoreLastView(Date.now()),
    roleFromStored(readStored(USER_ROLE_KEY)),
    isSignedIn(),
    isLanguageConfirmed(),
  );
}

function useLocalHour(): number {
  const [hour, setHour] = useState(() => new Date().getHours());
  useEffect(() => {
    const timer = setInterval(() => setHour(new Date().getHours()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return hour;
}

/** The signed-in user's display name, asked for again whenever the view changes. */
function useUserName(signedIn: boolean, view: ViewId): string {
  const [name, setName] = useState("");
  useEffect(() => {
    if (!signedIn) return;
    let live = true;
    fetchMe().then(
      (me) => live && setName(me.contact_name || me.company_name || me.email || ""),
      () => live && setName(""),
    );
    return () => {
      live = false;
    };
  }, [signedIn, view]);
  return name;
}

function FrameContent() {
  const [state, dispatch] = useReducer(frameReducer, undefined, createFrameState);
  const hour = useLocalHour();
  const userName = useUserName(state.signedIn, state.view);
  // Loaded once per start: the globe's hotspots and the categories view both read it.
  const stats = useCountryStats();
  // Redraws every text when the language changes.
  useLocale();

  const apply = useCallback((commands: FrameCommand[]) => {
    for (const command of commands) {
      if (command.type === "role") writeStored(USER_ROLE_KEY, command.role);
      dispatch(command);
    }
  }, []);
  useOutsideCommands(apply, state.role);

  useEffect(() => {
    reportAppOpen();
  }, []);

  const { view, country, customer } = state;
  useEffect(() => {
    persistLastView({ view, country, customer }, Date.now());
  }, [view, country, customer]);

  const viewProps = useMemo<FrameViewProps>(
    () => ({
      view: state.view,
      role: state.role,
      signedIn: state.signedIn,
      country: state.country,
      customer: state.customer,
      prefill: state.prefill,
      quickRequest: state.quickRequest,
      hour,
      stats,
      back: () => dispatch({ type: "back" }),
      setView: (next: ViewId) => dispatch({ type: "view", view: next }),
      requireSignIn: () => dispatch({ type: "auth", open: true }),
      selectCountry: (name: string, iso2: string) =>
        apply([
          { type: "country", country: { name, iso2 } },
          { type: "view", view: "country-map" },
        ]),
      forgetCountry: () => dispatch({ type: "forgetCountry" }),
      selectCustomer: (next: CustomerRef | null) => {
        dispatch({ type: "customer", customer: next });
        dispatch({ type: "view", view: "chat" });
      },
      closeChat: () => {
        dispatch({ type: "customer", customer: null });
        dispatch({ type: "view", view: "categories" });
      },
      openCity: (city: unknown) => dispatch({ type: "openCity", city }),
      setHomeIdle: (idle: boolean) => dispatch({ type: "homeIdle", idle }),
      speak: (text: string) => dispatch({ type: "spoken", text }),
      consumePrefill: () => dispatch({ type: "prefillConsumed" }),
      consumeQuickRequest: () => dispatch({ type: "quickRequestConsumed" }),
    }),
    [
      state.view,
      state.role,
      state.signedIn,
      state.country,
      state.customer,
      state.prefill,
      state.quickRequest,
      hour,
      stats,
      apply,
    ],
  );

  const pickerShown = !state.langConfirmed || state.pickerOpen;
  const idleHome = state.homeIdle && state.view === "home";
  const { bell: Bell, cityDrawer: CityDrawer, updateBanner: UpdateBanner } = frameSlots;

  return (
    <div
      data-frame=""
      data-role={state.role}
      style={
        {
          position: "fixed",
          inset: 0,
          overflow: "hidden",
          background: backgroundForHour(hour),
          transition: "background-color 2s ease",
          // How far from the right edge the frame's own top-right chrome (the language button)
          // reaches, so views keep their top-right panels clear of it.
          "--tessam-chrome-right": "88px",
        } as CSSProperties
      }
    >
      <div
        data-frame-body=""
        inert={pickerShown}
        style={{ position: "absolute", inset: 0, pointerEvents: pickerShown ? "none" : undefined }}
      >
        {insideDesktopHost() ? <TitleBar /> : null}
        <div style={{ position: "absolute", inset: 0, top: "var(--tessam-titlebar-h, 0px)" }}>
          <ViewLayer props={viewProps} />
        </div>
        {idleHome ? null : (
          <NavPanel
            open={state.navOpen}
            view={state.view}
            role={state.role}
            signedIn={state.signedIn}
            userName={userName}
            onToggle={(open) => dispatch({ type: "nav", open })}
            onNavigate={(next) => dispatch({ type: "navigate", view: next })}
            onSignIn={() => dispatch({ type: "auth", open: true })}
          />
        )}
        {idleHome ? null : <LanguageButton onOpen={() => dispatch({ type: "picker", open: true })} />}
        {Bell && state.view !== "notifications" ? (
          <Bell signedIn={state.signedIn} onOpen={() => dispatch({ type: "view", view: "notifications" })} />
        ) : null}
        {CityDrawer ? (
          <CityDrawer
            city={state.openCity}
            role={state.role}
            onClose={() => dispatch({ type: "openCity", city: null })}
            onCustomer={(next) => dispatch({ type: "customer", customer: next })}
          />
        ) : null}
        {UpdateBanner ? <UpdateBanner /> : null}
      </div>
      {state.authOpen ? (
        <SignInOverlay
          onClose={() => dispatch({ type: "auth", open: false })}
          onAuthenticated={(role) => dispatch({ type: "authenticated", role })}
        />
      ) : null}
      {!state.langConfirmed ? (
        <LanguagePicker
          onConfirmed={() => {
            markLanguageConfirmed();
            dispatch({ type: "langConfirmed" });
          }}
          onDismiss={() => {
            markLanguageConfirmed();
            dispatch({ type: "langConfirmed" });
          }}
        />
      ) : state.pickerOpen ? (
        <LanguagePicker
          onConfirmed={() => {
            markLanguageConfirmed();
            dispatch({ type: "picker", open: false });
          }}
          onDismiss={() => dispatch({ type: "picker", open: false })}
        />
      ) : null}
    </div>
  );
}

/** The frame inside its own boundary, which keeps the last-error record. */
export function Frame() {
  return (
    <FrameBoundary>
      <FrameContent />
    </FrameBoundary>
  );
}
