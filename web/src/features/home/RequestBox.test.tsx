import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { GatewayError } from "../../shared/gateway";
import { translate, type TranslationKey } from "../../shared/i18n";
import { RequestBox, type RequestBoxProps } from "./RequestBox";
import { makeServices } from "./testServices";

function setup(over: Partial<RequestBoxProps> = {}) {
  const fake = makeServices();
  const props: RequestBoxProps = {
    authed: true,
    teaching: false,
    negotiating: undefined,
    onSpeak: vi.fn(),
    onLogin: vi.fn(),
    onDismissTeaching: vi.fn(),
    services: fake.services,
    ...over,
  };
  render(<RequestBox {...props} />);
  return { ...fake, props };
}

const field = () => screen.getByRole("textbox") as HTMLInputElement;
const fileOf = (size: number, type: string) => {
  const file = new File([new Uint8Array(size)], "part", { type });
  return file;
};
const choose = (file: File) => {
  const input = screen.getByTestId("request-file") as HTMLInputElement;
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  fireEvent.change(input);
};
const pressTool = (key: "home_upload_photo" | "home_upload_drawing") =>
  fireEvent.click(screen.getByRole("button", { name: translate(key) }));

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("placeholder", () => {
  it("rotates through the six examples every 4 s", () => {
    vi.useFakeTimers();
    setup();
    const keys: TranslationKey[] = [
      "home_suggest_buy_laptop",
      "home_suggest_buy_washer",
      "home_suggest_sell_led",
      "home_suggest_de_parts",
      "home_suggest_jp_bearing",
      "home_suggest_sell_connector",
      "home_suggest_buy_laptop",
    ];
    for (const [i, key] of keys.entries()) {
      expect(field().placeholder).toBe(translate(key));
      if (i < keys.length - 1) act(() => vi.advanceTimersByTime(4_000));
    }
  });

  it("reads the running negotiations instead and does not rotate", () => {
    vi.useFakeTimers();
    setup({ negotiating: 3 });
    const want = translate("home_placeholder_active", { n: 3 });
    expect(field().placeholder).toBe(want);
    act(() => vi.advanceTimersByTime(8_000));
    expect(field().placeholder).toBe(want);
  });
});

describe("speaking", () => {
  it.each([
    { typed: "   ", spoken: null },
    { typed: "  I want 20 pumps  ", spoken: "I want 20 pumps" },
  ])("'$typed' hands over $spoken", ({ typed, spoken }) => {
    const { props } = setup();
    fireEvent.change(field(), { target: { value: typed } });
    fireEvent.keyDown(field(), { key: "Enter" });
    if (spoken === null) {
      expect(props.onSpeak).not.toHaveBeenCalled();
      expect(field().value).toBe(typed);
    } else {
      expect(props.onSpeak).toHaveBeenCalledWith(spoken);
      expect(field().value).toBe("");
    }
  });

  it("reads 'free trial' while the teaching layer is up, and speaking dismisses the layer", () => {
    const { props } = setup({ teaching: true, authed: false });
    fireEvent.change(field(), { target: { value: "buy bolts" } });
    fireEvent.click(screen.getByRole("button", { name: translate("home_free_trial") }));
    expect(props.onDismissTeaching).toHaveBeenCalledTimes(1);
    expect(props.onSpeak).toHaveBeenCalledWith("buy bolts");
  });

  it("puts a chip's text into the field without sending it, and hides the chips while there is text", () => {
    const { props } = setup();
    const chip = screen.getByRole("button", { name: translate("home_suggest_de_parts") });
    fireEvent.click(chip);
    expect(field().value).toBe(translate("home_suggest_de_parts"));
    expect(props.onSpeak).not.toHaveBeenCalled();
    expect(screen.queryByRole("button", { name: translate("home_suggest_jp_bearing") })).toBeNull();
  });
});

describe("photo and drawing", () => {
  it("asks a signed-out user to sign in instead of opening the chooser", () => {
    const { props, calls } = setup({ authed: false });
    pressTool("home_upload_photo");
    expect(screen.getByRole("alert")).toHaveTextContent(translate("home_upload_need_login"));
    expect(props.onLogin).toHaveBeenCalledTimes(1);
    expect(calls).toHaveLength(0);
  });

  it.each<{ size: number; type: string; error: TranslationKey | null }>([
    { size: 5_242_880, type: "image/png", error: null },
    { size: 5_242_881, type: "image/png", error: "pr_img_size_err" },
    { size: 100, type: "image/gif", error: "pr_img_type_err" },
  ])("a $type of $size bytes: $error", async ({ size, type, error }) => {
    const { of, last } = setup();
    pressTool("home_upload_photo");
    choose(fileOf(size, type));
    if (error) {
      expect(screen.getByRole("alert")).toHaveTextContent(translate(error));
      expect(of("matchImage")).toHaveLength(0);
      return;
    }
    await waitFor(() => expect(of("matchImage")).toHaveLength(1));
    const request = last("matchImage").args[0] as {
      mimeType: string;
      topK: number;
      imageB64: string;
      quantity: null;
    };
    expect(request).toMatchObject({ mimeType: "image/png", topK: 10, quantity: null });
    expect(request.imageB64.length).toBe(Math.ceil(size / 3) * 4);
    expect(screen.getByRole("status")).toHaveTextContent(translate("home_upload_analyzing"));
    expect(screen.getByRole("button", { name: translate("home_upload_drawing") })).toBeDisabled();
    await act(async () => last("matchImage").resolve({ recognized_text: "stainless hex bolt M8" }));
    expect(field().value).toBe("stainless hex bolt M8");
    expect(screen.getByText(translate("src_from_image"))).toBeInTheDocument();
  });

  it("fills the field from a drawing's parameters and drops the tag on editing", async () => {
    const { of, last } = setup();
    pressTool("home_upload_drawing");
    choose(fileOf(10, "image/webp"));
    await waitFor(() => expect(of("matchDrawing")).toHaveLength(1));
    await act(async () =>
      last("matchDrawing").resolve({
        query_text: "",
        params: { material: "steel", thickness: "", size: "M8" },
      }),
    );
    expect(field().value).toBe("material: steel；size: M8");
    expect(screen.getByText(translate("src_from_drawing"))).toBeInTheDocument();
    fireEvent.change(field(), { target: { value: "material: steel；size: M10" } });
    expect(screen.queryByText(translate("src_from_drawing"))).toBeNull();
  });

  it.each([
    { message: "Gateway 502: upstream", shown: "Gateway 502: upstream" },
    { message: "y".repeat(161), shown: translate("home_upload_failed") },
  ])("shows a failure as '$shown' and keeps the field", async ({ message, shown }) => {
    const { of, last } = setup();
    fireEvent.change(field(), { target: { value: "kept" } });
    pressTool("home_upload_photo");
    choose(fileOf(10, "image/jpeg"));
    await waitFor(() => expect(of("matchImage")).toHaveLength(1));
    await act(async () => last("matchImage").reject(new Error(message)));
    expect(screen.getByRole("alert")).toHaveTextContent(shown);
    expect(field().value).toBe("kept");
    fireEvent.click(screen.getByRole("button", { name: translate("pr_photo_clear") }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("analyses a pasted image as a photo without asking a signed-out user to sign in", async () => {
    const { of, props } = setup({ authed: false });
    const file = fileOf(20, "image/png");
    const paste = new Event("paste", { cancelable: true }) as Event & { clipboardData: unknown };
    paste.clipboardData = {
      items: [
        { type: "text/plain", getAsFile: () => null },
        { type: "image/png", getAsFile: () => file },
      ],
    };
    act(() => {
      window.dispatchEvent(paste);
    });
    expect(paste.defaultPrevented).toBe(true);
    await waitFor(() => expect(of("matchImage")).toHaveLength(1));
    expect(props.onLogin).not.toHaveBeenCalled();
  });

  it("opens the sign-in dialog instead of an error when a guest's picture needs an account", async () => {
    const { of, last, props } = setup({ authed: false });
    fireEvent.drop(screen.getByTestId("request-bar"), { dataTransfer: { files: [fileOf(10, "image/png")] } });
    await waitFor(() => expect(of("matchImage")).toHaveLength(1));
    await act(async () =>
      last("matchImage").reject(new GatewayError("Gateway 401: Not authenticated", 401, "Not authenticated", true)),
    );
    expect(props.onLogin).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByText(translate("gateway_auth_expired"))).toBeNull();
  });

  it("shows the drop hint while dragging and analyses the first dropped file", async () => {
    const { of } = setup({ authed: false });
    const bar = screen.getByTestId("request-bar");
    fireEvent.dragOver(bar);
    expect(screen.getByText(translate("home_upload_hint"))).toBeInTheDocument();
    fireEvent.dragLeave(bar);
    expect(screen.queryByText(translate("home_upload_hint"))).toBeNull();
    fireEvent.drop(bar, { dataTransfer: { files: [fileOf(30, "image/jpeg"), fileOf(30, "image/png")] } });
    await waitFor(() => expect(of("matchImage")).toHaveLength(1));
    expect((of("matchImage")[0].args[0] as { mimeType: string }).mimeType).toBe("image/jpeg");
  });
});
