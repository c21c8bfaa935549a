// The root component: holds which view is shown and everything drawn over the views.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type CSSProperties } from "react";
import {
  QueryClientProvider,
  keepPreviousData,
  usePrefetchQuery,
  useQuery,
  useQueryClient,
} from "@tanstack/react-query";
import { countryStatsQuery } from "../shared/customers";
import type { CityRecord } from "../shared/customers/types";
import { ACCESS_TOKEN_KEY, LOGIN_EMAIL_KEY, fetchMe, isSignedIn, reportAppOpen } from "../shared/gateway";
import { createQueryClient } from "../shared/gateway/query";
import {
  LanguagePicker,
  followTextDirection,
  initLanguage,
  isLanguageConfirmed,
  markLanguageConfirmed,
  useLocale,
} from "../shared/i18n";
import { debugLog, insideDesktopHost } from "../shared/platform/bridge";
import { readStored, removeStored, writeStored } from "../shared/platform/storage";
import { roleFromStored, type ViewContext, type ViewId } from "../shared/views";
import { FrameBoundary } from "./boundaries";
import { backgroundForHour } from "./chromeRules";
import type { FrameCommand } from "./commands";
import { frameReducer, initialFrameState, persistedPart, type FrameState } from "./frameState";
import { LanguageButton } from "./LanguageButton";
import { persistLastView, restoreLastView } from "./lastView";
import { NavPanel } from "./NavPanel";
import { SignInOverlay } from "./SignInOverlay";
import { frameSlots } from "./slots";
import { TitleBar } from "./TitleBar";
import { useOutsideCommands } from "./useOutsideCommands";
import { ViewLayer } from "./ViewLayer";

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

/** Forgets the session on this device; the gateway's token simply goes unused until it expires. */
function forgetSession(): void {
  removeStored(ACCESS_TOKEN_KEY);
  removeStored(LOGIN_EMAIL_KEY);
  removeStored(USER_ROLE_KEY);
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
  const { data } = useQuery({
    queryKey: ["account", "me", view],
    queryFn: fetchMe,
    enabled: signedIn,
    // The name stays while the next view's answer is on its way; a failure clears it.
    placeholderData: keepPreviousData,
  });
  return signedIn && data ? data.contact_name || data.company_name || data.email || "" : "";
}

function FrameContent() {
  const [state, dispatch] = useReducer(frameReducer, undefined, createFrameState);
  const hour = useLocalHour();
  const userName = useUserName(state.signedIn, state.view);
  // Started with the frame: the globe's hotspots and the customer views all read this one list.
  usePrefetchQuery(countryStatsQuery());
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

  useEffect(() => followTextDirection(), []);

  // Answers cached for the account that signed out must not greet the next one.
  const queryClient = useQueryClient();
  const wasSignedIn = useRef(state.signedIn);
  useEffect(() => {
    if (wasSignedIn.current && !state.signedIn) queryClient.clear();
    wasSignedIn.current = state.signedIn;
  }, [state.signedIn, queryClient]);

  const { view, params } = state;
  useEffect(() => {
    persistLastView(persistedPart({ view, params }), Date.now());
  }, [view, params]);

  // Inside the host the debug log tells which view is current: the host's own tests read it.
  useEffect(() => {
    if (insideDesktopHost()) void debugLog(`view: ${view}`);
  }, [view]);

  const actions = useMemo(
    () => ({
      navigate: (next: ViewId, nextParams?: object) =>
        dispatch({ type: "navigate", view: next, params: nextParams }),
      back: () => dispatch({ type: "back" }),
      requireSignIn: () => dispatch({ type: "auth", open: true }),
      signIn: () => dispatch({ type: "auth", open: true, tab: "login" }),
      signOut: () => {
        forgetSession();
        dispatch({ type: "signedOut" });
      },
      openCity: (city: CityRecord, iso2: string) => dispatch({ type: "openCity", city: { city, iso2 } }),
    }),
    [],
  );
  const viewParams = state.params[view];
  const context = useMemo<ViewContext>(
    () => ({
      view,
      params: viewParams ?? {},
      role: state.role,
      signedIn: state.signedIn,
      ...actions,
      setParams: (next: object) => dispatch({ type: "params", view, params: next }),
      setIdle: (idle: boolean) => dispatch({ type: "idle", view, idle }),
    }),
    [view, viewParams, state.role, state.signedIn, actions],
  );

  const pickerShown = !state.langConfirmed || state.pickerOpen;
  const idle = state.idleView === state.view;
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
          <ViewLayer context={context} />
        </div>
        {idle ? null : (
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
        {/* The city drawer covers the corner the button sits in; the drawer is what the user is reading. */}
        {idle || state.openCity ? null : (
          <LanguageButton onOpen={() => dispatch({ type: "picker", open: true })} />
        )}
        {Bell && state.view !== "notifications" ? (
          <Bell signedIn={state.signedIn} onOpen={() => dispatch({ type: "view", view: "notifications" })} />
        ) : null}
        {CityDrawer ? (
          <CityDrawer
            open={state.openCity}
            onClose={() => dispatch({ type: "openCity", city: null })}
            onCustomer={(next) => dispatch({ type: "customer", customer: next })}
          />
        ) : null}
        {UpdateBanner ? <UpdateBanner /> : null}
      </div>
      {state.authOpen ? (
        <SignInOverlay
          tab={state.authTab}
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
  // One client per frame: a reload (or a test's fresh frame) starts with nothing cached.
  const [client] = useState(createQueryClient);
  return (
    <FrameBoundary>
      <QueryClientProvider client={client}>
        <FrameContent />
      </QueryClientProvider>
    </FrameBoundary>
  );
}
