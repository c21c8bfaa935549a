// The update state of one component, with its two actions. A check started while one is running
// is ignored; nothing is dispatched once the component has gone.
import { useCallback, useEffect, useReducer, useRef } from "react";
import { checkForUpdate, currentVersion, failureMessage, installUpdate } from "./channel";
import {
  INITIAL_UPDATE_STATE,
  INSTALLING_MS,
  updateReducer,
  type UpdateAction,
  type UpdateState,
} from "./state";

export interface UpdateControls {
  state: UpdateState;
  check(silent: boolean): Promise<void>;
  install(): Promise<void>;
}

export function useUpdate(): UpdateControls {
  const [state, dispatch] = useReducer(updateReducer, INITIAL_UPDATE_STATE);
  const mounted = useRef(true);
  const checking = useRef(false);
  const installing = useRef(false);
  const doneTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const send = useCallback((action: UpdateAction) => {
    if (mounted.current) dispatch(action);
  }, []);

  useEffect(() => {
    mounted.current = true;
    void currentVersion().then((version) => send({ type: "current", version }));
    return () => {
      mounted.current = false;
      clearTimeout(doneTimer.current);
    };
  }, [send]);

  const check = useCallback(
    async (silent: boolean) => {
      if (checking.current) return;
      checking.current = true;
      send({ type: "checkStarted", silent });
      try {
        send({ type: "checked", info: await checkForUpdate(), silent });
      } catch (error) {
        send({ type: "checkFailed", message: failureMessage(error), silent });
      } finally {
        checking.current = false;
      }
    },
    [send],
  );

  const install = useCallback(async () => {
    if (installing.current) return;
    installing.current = true;
    send({ type: "installStarted" });
    try {
      await installUpdate((percent) => send({ type: "percent", percent }));
      send({ type: "installing" });
      doneTimer.current = setTimeout(() => send({ type: "done" }), INSTALLING_MS);
    } catch (error) {
      send({ type: "installFailed", message: failureMessage(error) });
    } finally {
      installing.current = false;
    }
  }, [send]);

  return { state, check, install };
}
